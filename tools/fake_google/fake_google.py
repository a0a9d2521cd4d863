#!/usr/bin/env python3
"""A stand-in for Google's OAuth 2.0 endpoints and Drive API, for tests only.

Listens on 127.0.0.1 only. On start it prints the port it listens on as the first line of standard
output, so a test can start it with --port 0 and read where it is. It records every request
(method, path, headers, body) in order: as one JSON object per line in the --log file, and on
GET /__requests. GET /__drive answers the Drive files it holds. Tests steer its answers with
POST /__control (every key may be left out):

    {"token": MODE, "revoke": MODE}   token and revocation answers
    {"consent": CONSENT}              the authorisation address: "ok", "access_denied" or
                                      {"error": TEXT} (the redirect carries error=TEXT)
    {"drive": FAULT}                  every Drive request from now on
    {"drive_next": [FAULT, ...]}      the next Drive requests, one each, before "drive" applies
    {"drive_files": [FILE, ...]}      adds files: {"name", "content", "parents"?, "modifiedTime"?}
    {"profile": {...}}                the ID token's name, email and picture (null leaves one out)
    {"reset": true}                   forget requests and files, every answer back to "ok"

MODE is "ok" (a plausible Google answer), "invalid_grant" (400 with Google's error body),
"error500" (500, empty body), "hang" (accept the request and never answer), "rotate" (token only:
a refresh answer that carries a new refresh token), "no_refresh" (token only: an answer without a
refresh token), or an object {"status": N, "body": TEXT} answered as it stands. FAULT is "ok",
"unauthorized" (401), "forbidden" (403), "not_found" (404), "error500" (500, empty body), "hang",
{"delay": SECONDS} (answered normally, late) or {"status": N, "body": TEXT}. Drive requests also
answer 401 unless they carry an access token this server issued.

Every token it issues starts with "ya29.fake-" (access), "1//fake-" (refresh) or holds "fake-id"
(the ID token's signature), and every code with "4/fake-", so a test can look for leaks of them.
End it by its PID.
"""

import argparse
import json
import ssl
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl, urlsplit

from fake_drive import DRIVE_PREFIX, UPLOAD_PREFIX, Drive, error_reply
from fake_oauth import OAuth, Reply

_DRIVE_FAULTS = {"unauthorized": 401, "forbidden": 403, "not_found": 404, "error500": 500}
_DEFAULT_MODES = {"token": "ok", "revoke": "ok", "consent": "ok", "drive": "ok"}


class Fake:
    """Everything the server remembers; one lock guards it all."""

    def __init__(self, log_path, modes):
        self.lock = threading.Lock()
        self.stop = threading.Event()
        self.log_path = log_path
        self.requests = []
        self.modes = {**_DEFAULT_MODES, **modes}
        self.drive_next = []
        self.oauth = OAuth()
        self.drive = Drive()

    def record(self, entry):
        with self.lock:
            self.requests.append(entry)
            if self.log_path:
                with open(self.log_path, "a", encoding="utf-8") as log:
                    log.write(json.dumps(entry) + "\n")

    def control(self, command):
        with self.lock:
            if command.get("reset"):
                self.requests.clear()
                self.modes.update(_DEFAULT_MODES)
                self.drive_next.clear()
                self.oauth.reset()
                self.drive.reset()
            for key in _DEFAULT_MODES:
                if key in command:
                    self.modes[key] = command[key]
            if "drive_next" in command:
                self.drive_next = list(command["drive_next"])
            if isinstance(command.get("profile"), dict):
                self.oauth.set_profile(command["profile"])
            created = [self.drive.add(f["name"], f.get("content", ""),
                                      f.get("parents", ["appDataFolder"]),
                                      modified_time=f.get("modifiedTime"))
                       for f in command.get("drive_files", [])]
            return {**self.modes, "drive_next": self.drive_next, "created": created}

    def next_drive_fault(self):
        with self.lock:
            return self.drive_next.pop(0) if self.drive_next else self.modes["drive"]


FAKE = None


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out in two writes; without this each answer waits for a delayed ACK.
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def _send(self, reply):
        self.send_response(reply.status)
        if reply.content_type:
            self.send_header("Content-Type", reply.content_type)
        self.send_header("Content-Length", str(len(reply.body)))
        self.send_header("Access-Control-Allow-Origin", "*")
        for name, value in reply.headers.items():
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(reply.body)

    def _read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def _hang(self):
        FAKE.stop.wait()

    def _mode_reply(self, mode, normal):
        """The answer of a token, revocation or consent mode; None after a hang."""
        if isinstance(mode, dict):
            return Reply(int(mode.get("status", 200)), str(mode.get("body", "")))
        if mode == "hang":
            return self._hang()
        if mode == "invalid_grant":
            return Reply(400, json.dumps({"error": "invalid_grant",
                                          "error_description": "Token has been expired or revoked."}))
        if mode == "error500":
            return Reply(500, "")
        return normal()

    def _drive(self, path, query, body):
        fault = FAKE.next_drive_fault()
        if fault == "hang":
            return self._hang()
        if isinstance(fault, dict) and "delay" in fault:
            if FAKE.stop.wait(float(fault["delay"])):
                return None
        elif isinstance(fault, dict):
            return Reply(int(fault.get("status", 200)), str(fault.get("body", "")))
        elif fault in _DRIVE_FAULTS:
            return error_reply(_DRIVE_FAULTS[fault])
        with FAKE.lock:
            if not FAKE.oauth.accepts(self.headers.get("Authorization")):
                return error_reply(401)
            return FAKE.drive.handle(self.command, path, query, self.headers, body)

    def _serve(self):
        body = self._read_body()
        url = urlsplit(self.path)
        if self.command == "GET" and url.path == "/__requests":
            with FAKE.lock:
                return self._send(Reply(200, json.dumps(FAKE.requests)))
        if self.command == "GET" and url.path == "/__drive":
            with FAKE.lock:
                return self._send(Reply(200, json.dumps(FAKE.drive.snapshot(), ensure_ascii=False)))
        if self.command == "POST" and url.path == "/__control":
            try:
                return self._send(Reply(200, json.dumps(FAKE.control(json.loads(body or b"{}")))))
            except (ValueError, KeyError, TypeError, AttributeError) as error:
                return self._send(Reply(400, json.dumps({"error": f"bad control command: {error!r}"})))
        FAKE.record({"method": self.command, "path": self.path,
                     "headers": dict(self.headers.items()),
                     "body": body.decode("utf-8", "replace")})
        with FAKE.lock:
            modes = dict(FAKE.modes)
        form = dict(parse_qsl(body.decode("utf-8", "replace"), keep_blank_values=True))
        reply = None
        if self.command == "POST" and url.path == "/token":
            def issue():
                with FAKE.lock:
                    return FAKE.oauth.token(form, modes["token"])
            reply = self._mode_reply(modes["token"], issue)
        elif self.command == "POST" and url.path == "/revoke":
            reply = self._mode_reply(modes["revoke"], lambda: Reply(200, ""))
        elif self.command == "GET" and url.path == "/o/oauth2/v2/auth":
            def consent():
                with FAKE.lock:
                    return FAKE.oauth.consent(url.query, modes["consent"])
            # {"error": TEXT} is a redirect of its own, not a status and body.
            wanted = modes["consent"]
            reply = consent() if isinstance(wanted, dict) and "error" in wanted else self._mode_reply(wanted, consent)
        elif url.path.startswith((DRIVE_PREFIX, UPLOAD_PREFIX)):
            reply = self._drive(url.path, url.query, body)
        else:
            reply = Reply(404, json.dumps({"error": "not_found"}))
        if reply is not None:
            self._send(reply)

    do_GET = do_POST = do_PATCH = do_DELETE = _serve

    def do_OPTIONS(self):
        self.send_response(204)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Methods", "GET, POST, PATCH, DELETE, OPTIONS")
        # A wildcard does not cover Authorization, so the asked-for headers are named back.
        asked = self.headers.get("Access-Control-Request-Headers") or "Authorization, Content-Type"
        self.send_header("Access-Control-Allow-Headers", asked)
        self.send_header("Access-Control-Max-Age", "600")
        self.send_header("Content-Length", "0")
        self.end_headers()


def main():
    global FAKE
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log", help="append every request to this JSONL file")
    parser.add_argument("--token-mode", default="ok")
    parser.add_argument("--revoke-mode", default="ok")
    parser.add_argument("--consent-mode", default="ok", choices=("ok", "access_denied"))
    parser.add_argument("--drive-mode", default="ok",
                        help="a FAULT name, or a JSON object such as {\"delay\": 2}")
    parser.add_argument("--cert", help="serve HTTPS with this PEM certificate (needs --key)")
    parser.add_argument("--key", help="the PEM private key of --cert")
    args = parser.parse_args()
    drive_mode = json.loads(args.drive_mode) if args.drive_mode.startswith("{") else args.drive_mode
    FAKE = Fake(args.log, {"token": args.token_mode, "revoke": args.revoke_mode,
                           "consent": args.consent_mode, "drive": drive_mode})
    server = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever(poll_interval=0.1)
    except KeyboardInterrupt:
        pass
    finally:
        FAKE.stop.set()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

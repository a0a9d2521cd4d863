#!/usr/bin/env python3
"""A stand-in for Google's OAuth 2.0 token and revocation endpoints, for tests only.

Listens on 127.0.0.1 only. On start it prints the port it listens on as the first line of standard
output, so a test can start it with --port 0 and read where it is. It records every request
(method, path, headers, body) in order: as one JSON object per line in the --log file, and on
GET /__requests. Tests steer its answers with POST /__control:

    {"token": MODE, "revoke": MODE}     any key may be left out
    {"reset": true}                     forget the recorded requests, back to "ok"

MODE is "ok" (a plausible Google answer), "invalid_grant" (400 with Google's error body),
"error500" (500, empty body), "hang" (accept the request and never answer), "rotate" (token only:
a refresh answer that carries a new refresh token), "no_refresh" (token only: an answer without a
refresh token), or an object {"status": N, "body": TEXT} answered as it stands.

Every token it issues starts with "ya29.fake-" (access), "1//fake-" (refresh) or holds "fake-id"
(the ID token's signature), so a test can look for leaks of them. End it by its PID.
"""

import argparse
import base64
import itertools
import json
import secrets
import ssl
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qsl

_lock = threading.Lock()
_requests = []
_modes = {"token": "ok", "revoke": "ok"}
_counter = itertools.count(1)
_log_path = None
_stop = threading.Event()


def _b64(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


def _id_token(serial):
    header = _b64(json.dumps({"alg": "RS256", "typ": "JWT"}).encode())
    payload = _b64(json.dumps({
        "iss": "https://accounts.google.com",
        "sub": f"10000000000000000000{serial}",
        "email": "ana.prueba@example.com",
        "name": "Ana Prueba",
        "picture": "https://example.com/ana.png",
    }).encode())
    return f"{header}.{payload}.fake-id-{secrets.token_hex(8)}"


def _token_answer(form, mode):
    serial = next(_counter)
    answer = {
        "access_token": f"ya29.fake-{serial}-{secrets.token_hex(12)}",
        "expires_in": 3599,
        "scope": "openid email profile https://www.googleapis.com/auth/drive.appdata",
        "token_type": "Bearer",
        "id_token": _id_token(serial),
    }
    grant = form.get("grant_type")
    if (grant == "authorization_code" and mode != "no_refresh") or mode == "rotate":
        answer["refresh_token"] = f"1//fake-{serial}-{secrets.token_hex(16)}"
    return 200, json.dumps(answer)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def _record(self, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "headers": {k: v for k, v in self.headers.items()},
            "body": body,
        }
        with _lock:
            _requests.append(entry)
            if _log_path:
                with open(_log_path, "a", encoding="utf-8") as log:
                    log.write(json.dumps(entry) + "\n")

    def _send(self, status, body, content_type="application/json; charset=utf-8"):
        data = body.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        self.wfile.write(data)

    def _read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length).decode("utf-8", "replace") if length else ""

    def _answer_mode(self, mode, ok_answer):
        if isinstance(mode, dict):
            return self._send(int(mode.get("status", 200)), str(mode.get("body", "")))
        if mode == "hang":
            _stop.wait()
            return None
        if mode == "invalid_grant":
            return self._send(400, json.dumps({
                "error": "invalid_grant", "error_description": "Token has been expired or revoked."}))
        if mode == "error500":
            return self._send(500, "")
        status, body = ok_answer()
        return self._send(status, body)

    def do_OPTIONS(self):
        self.send_response(204)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS")
        self.send_header("Access-Control-Allow-Headers", "*")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        if self.path == "/__requests":
            with _lock:
                return self._send(200, json.dumps(_requests))
        self._record("")
        self._send(404, json.dumps({"error": "not_found"}))

    def do_POST(self):
        body = self._read_body()
        if self.path == "/__control":
            command = json.loads(body or "{}")
            with _lock:
                if command.get("reset"):
                    _requests.clear()
                    _modes.update(token="ok", revoke="ok")
                for key in ("token", "revoke"):
                    if key in command:
                        _modes[key] = command[key]
            return self._send(200, json.dumps(_modes))
        self._record(body)
        with _lock:
            modes = dict(_modes)
        form = dict(parse_qsl(body, keep_blank_values=True))
        if self.path == "/token":
            return self._answer_mode(modes["token"], lambda: _token_answer(form, modes["token"]))
        if self.path == "/revoke":
            return self._answer_mode(modes["revoke"], lambda: (200, ""))
        self._send(404, json.dumps({"error": "not_found"}))


def main():
    global _log_path
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log", help="append every request to this JSONL file")
    parser.add_argument("--token-mode", default="ok")
    parser.add_argument("--revoke-mode", default="ok")
    parser.add_argument("--cert", help="serve HTTPS with this PEM certificate (needs --key)")
    parser.add_argument("--key", help="the PEM private key of --cert")
    args = parser.parse_args()
    _log_path = args.log
    _modes.update(token=args.token_mode, revoke=args.revoke_mode)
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
        _stop.set()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

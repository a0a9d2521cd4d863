#!/usr/bin/env python3
"""The fake Google server and the test browser of tools/fake_google, as other tests rely on them:
the consent redirect and its PKCE check, the ID token's profile, Drive's answers and faults, and
the browser that GIO opens once install_fake_browser.py has made it the session's default."""

import base64
import ctypes
import json
import os
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from urllib.parse import parse_qs, urlencode, urlsplit

TOOLS = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                      "tools", "fake_google"))
# RFC 7636, appendix B.
VERIFIER = "dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"
CHALLENGE = "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"


def setUpModule():
    # GIO may leave the browser to its own devices; as a subreaper this process can still reap it
    # (PID 1 on the test machines does not).
    ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER


class _NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


_OPENER = urllib.request.build_opener(_NoRedirect)


class Loopback:
    """The program's loopback listener, reduced to remembering the query it was sent."""

    def __init__(self):
        self.queries = []
        loopback = self

        class Handler(BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                loopback.queries.append(parse_qs(urlsplit(self.path).query))
                self.send_response(200)
                self.send_header("Content-Length", "5")
                self.end_headers()
                self.wfile.write(b"Listo")

        self.server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.uri = f"http://127.0.0.1:{self.server.server_address[1]}"
        self.thread = threading.Thread(target=self.server.serve_forever, args=(0.05,), daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()


class FakeGoogleTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.proc = subprocess.Popen([sys.executable, os.path.join(TOOLS, "fake_google.py"), "--port", "0"],
                                    stdout=subprocess.PIPE, text=True)
        cls.base = f"http://127.0.0.1:{int(cls.proc.stdout.readline())}"

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait()
        cls.proc.stdout.close()

    def setUp(self):
        self.control({"reset": True})
        self.loopback = Loopback()
        self.addCleanup(self.loopback.close)

    # -- helpers ----------------------------------------------------------------------------------

    def call(self, method, path, body=None, headers=None):
        """(status, headers, body bytes) of one request; redirects are not followed."""
        data = body.encode() if isinstance(body, str) else body
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers=headers or {})
        try:
            with _OPENER.open(request, timeout=10) as answer:
                return answer.status, answer.headers, answer.read()
        except urllib.error.HTTPError as answer:
            return answer.code, answer.headers, answer.read()

    def control(self, command):
        return json.loads(self.call("POST", "/__control", json.dumps(command))[2])

    def auth_address(self, state="st-1", **overrides):
        params = {"client_id": "cid", "redirect_uri": self.loopback.uri, "response_type": "code",
                  "scope": "openid email profile https://www.googleapis.com/auth/drive.appdata",
                  "code_challenge": CHALLENGE, "code_challenge_method": "S256", "state": state,
                  "access_type": "offline", "prompt": "consent select_account", **overrides}
        return "/o/oauth2/v2/auth?" + urlencode(params)

    def consent(self, **overrides):
        status, headers, _ = self.call("GET", self.auth_address(**overrides))
        self.assertEqual(status, 302)
        location = headers["Location"]
        self.assertTrue(location.startswith(self.loopback.uri + "?"))
        return {k: v[0] for k, v in parse_qs(urlsplit(location).query).items()}

    def exchange(self, code, verifier=VERIFIER):
        form = urlencode({"code": code, "client_id": "cid", "client_secret": "s",
                          "redirect_uri": self.loopback.uri, "grant_type": "authorization_code",
                          "code_verifier": verifier})
        status, _, body = self.call("POST", "/token", form)
        return status, json.loads(body)

    def access_token(self):
        form = urlencode({"grant_type": "refresh_token", "refresh_token": "1//fake-x", "client_id": "c"})
        return json.loads(self.call("POST", "/token", form)[2])["access_token"]

    def drive(self, method, path, body=None, headers=None, token=None):
        auth = {"Authorization": f"Bearer {token or self.access_token()}"}
        return self.call(method, path, body, {**auth, **(headers or {})})

    def create(self, content, boundary="b0undary", name="vindle-data.json"):
        body = (f"--{boundary}\r\nContent-Type: application/json; charset=UTF-8\r\n\r\n"
                + json.dumps({"name": name, "parents": ["appDataFolder"], "mimeType": "application/json"})
                + f"\r\n--{boundary}\r\nContent-Type: application/json\r\n\r\n{content}\r\n--{boundary}--")
        return self.drive("POST", "/upload/drive/v3/files?uploadType=multipart&fields=id", body.encode(),
                          {"Content-Type": f"multipart/related; boundary={boundary}"})

    # -- the consent page and the token endpoint --------------------------------------------------

    def test_consent_redirects_with_a_code_that_works_once_with_its_verifier(self):
        answer = self.consent(state="xyz")
        self.assertEqual(answer["state"], "xyz")
        self.assertTrue(answer["code"].startswith("4/fake-"))
        status, tokens = self.exchange(answer["code"])
        self.assertEqual(status, 200)
        self.assertTrue(tokens["refresh_token"].startswith("1//fake-"))
        payload = tokens["id_token"].split(".")[1]
        profile = json.loads(base64.urlsafe_b64decode(payload + "=" * (-len(payload) % 4)).decode("utf-8"))
        self.assertEqual((profile["name"], profile["email"], profile["aud"]),
                         ("María José Núñez", "maria.nunez@example.com", "cid"))
        self.assertIn("picture", profile)
        self.assertEqual(self.exchange(answer["code"])[1]["error"], "invalid_grant")

    def test_a_wrong_verifier_is_refused(self):
        status, answer = self.exchange(self.consent()["code"], verifier=VERIFIER[:-1] + "l")
        self.assertEqual((status, answer["error"]), (400, "invalid_grant"))

    def test_consent_answers_a_refusal_or_a_bad_request_at_the_redirect(self):
        self.control({"consent": "access_denied"})
        self.assertEqual(self.consent(state="s"), {"error": "access_denied", "state": "s"})
        self.control({"consent": {"error": "cualquier texto"}})
        self.assertEqual(self.consent(state="s"), {"error": "cualquier texto", "state": "s"})
        self.control({"consent": "ok"})
        self.assertEqual(self.consent(code_challenge_method="plain")["error"], "invalid_request")

    def test_the_profile_can_be_changed_and_fields_left_out(self):
        self.control({"profile": {"name": None, "email": "solo@example.com"}})
        status, tokens = self.exchange(self.consent()["code"])
        payload = tokens["id_token"].split(".")[1]
        profile = json.loads(base64.urlsafe_b64decode(payload + "=" * (-len(payload) % 4)))
        self.assertNotIn("name", profile)
        self.assertEqual(profile["email"], "solo@example.com")

    # -- Drive ------------------------------------------------------------------------------------

    def test_drive_keeps_files_the_way_the_program_uses_them(self):
        status, _, body = self.create('{"a":"ñ"}')
        self.assertEqual(status, 200)
        file_id = json.loads(body)["id"]
        self.assertEqual(list(json.loads(body)), ["id"])
        search = {"q": "name='vindle-data.json' and trashed=false", "fields": "files(id,modifiedTime)",
                  "orderBy": "modifiedTime desc"}
        listed = self.drive("GET", "/drive/v3/files?" + urlencode({"spaces": "appDataFolder", **search}))
        files = json.loads(listed[2])["files"]
        self.assertEqual([f["id"] for f in files], [file_id])
        self.assertEqual(sorted(files[0]), ["id", "modifiedTime"])
        elsewhere = self.drive("GET", "/drive/v3/files?" + urlencode(search))
        self.assertEqual(json.loads(elsewhere[2]), {"files": []},
                         "without spaces=appDataFolder the file is not listed")
        status, _, _ = self.drive("PATCH", f"/upload/drive/v3/files/{file_id}?uploadType=media", b'{"b":2}',
                                  {"Content-Type": "application/json"})
        self.assertEqual(status, 200)
        self.assertEqual(self.drive("GET", f"/drive/v3/files/{file_id}?alt=media")[2], b'{"b":2}')
        # An update answers the fields asked for: the new modified time, later than the listed one.
        _, _, body = self.drive("PATCH", f"/upload/drive/v3/files/{file_id}?uploadType=media&fields=modifiedTime",
                                b'{"b":3}', {"Content-Type": "application/json"})
        self.assertEqual(list(json.loads(body)), ["modifiedTime"])
        self.assertGreater(json.loads(body)["modifiedTime"], files[0]["modifiedTime"])
        self.assertEqual(self.drive("DELETE", f"/drive/v3/files/{file_id}")[0], 204)
        self.assertEqual(self.drive("GET", f"/drive/v3/files/{file_id}?alt=media")[0], 404)

    def test_drive_refuses_what_google_would(self):
        token = self.access_token()
        for path, why in [("/drive/v3/files?q=name%20%3D%20vindle", "a name without quotes"),
                          ("/drive/v3/files?q=name%3D'a'%20or%20name%3D'b'", "or"),
                          ("/drive/v3/files?fields=files(id,colour)", "an unknown field"),
                          ("/drive/v3/files?orderBy=size", "an unknown order")]:
            self.assertEqual(self.drive("GET", path, token=token)[0], 400, why)
        self.assertEqual(self.create("{}", boundary="x")[0], 200)
        broken = b"--x\r\nContent-Type: application/json\r\n\r\n{}\r\n--x--"
        self.assertEqual(self.drive("POST", "/upload/drive/v3/files?uploadType=multipart", broken,
                                    {"Content-Type": "multipart/related; boundary=x"}, token)[0], 400)

    def test_drive_answers_401_to_a_token_it_did_not_issue(self):
        self.assertEqual(self.call("GET", "/drive/v3/files")[0], 401)
        self.assertEqual(self.drive("GET", "/drive/v3/files", token="ya29.made-up")[0], 401)

    def test_drive_faults_on_demand(self):
        token = self.access_token()
        self.control({"drive_next": ["unauthorized", "forbidden", "not_found", "error500",
                                     {"status": 418, "body": "tea"}]})
        answers = [self.drive("GET", "/drive/v3/files", token=token) for _ in range(6)]
        self.assertEqual([a[0] for a in answers], [401, 403, 404, 500, 418, 200])
        self.assertEqual((answers[3][2], answers[4][2]), (b"", b"tea"))
        self.assertIn(b'"code": 403', answers[1][2])
        self.control({"drive": {"delay": 0.3}})
        started = time.monotonic()
        self.assertEqual(self.drive("GET", "/drive/v3/files", token=token)[0], 200)
        self.assertGreaterEqual(time.monotonic() - started, 0.3)

    def test_preflight_allows_the_authorization_header(self):
        status, headers, _ = self.call("OPTIONS", "/upload/drive/v3/files", headers={
            "Origin": "vindle://localhost", "Access-Control-Request-Method": "PATCH",
            "Access-Control-Request-Headers": "authorization,content-type"})
        self.assertEqual(status, 204)
        self.assertIn("PATCH", headers["Access-Control-Allow-Methods"])
        self.assertIn("authorization", headers["Access-Control-Allow-Headers"].lower())

    # -- the test browser -------------------------------------------------------------------------

    def test_the_installed_browser_is_what_gio_opens_and_follows_consent_to_the_listener(self):
        with tempfile.TemporaryDirectory() as home:
            data, config, log = (os.path.join(home, n) for n in ("data", "config", "browser.log"))
            subprocess.run([sys.executable, os.path.join(TOOLS, "install_fake_browser.py"),
                            "--data-home", data, "--config-home", config, "--log", log], check=True)
            env = {**os.environ, "HOME": home, "XDG_DATA_HOME": data, "XDG_CONFIG_HOME": config}
            # Without a session bus GIO would start one of its own; give it an address that fails.
            env.setdefault("DBUS_SESSION_BUS_ADDRESS", f"unix:path={home}/no-bus")
            subprocess.run(["gio", "open", self.base + self.auth_address(state="from-gio")],
                           env=env, check=True, capture_output=True, timeout=30)
            entry = self._wait_for_line(log)
        self.assertEqual(entry["outcome"], "ok")
        self.assertEqual([h["status"] for h in entry["hops"]], [302, 200])
        self.assertEqual(self.loopback.queries[0]["state"], ["from-gio"])
        self.assertTrue(self.loopback.queries[0]["code"][0].startswith("4/fake-"))

    def test_the_browser_never_leaves_this_machine(self):
        with tempfile.TemporaryDirectory() as home:
            log = os.path.join(home, "browser.log")
            result = subprocess.run([sys.executable, os.path.join(TOOLS, "fake_browser.py"), "--log", log,
                                     "https://accounts.google.com/o/oauth2/v2/auth?x=1"], timeout=30)
            entry = self._wait_for_line(log)
        self.assertEqual((result.returncode, entry["outcome"]), (1, "refused"))

    def _wait_for_line(self, log):
        until = time.monotonic() + 20
        while time.monotonic() < until:
            if os.path.exists(log) and open(log, encoding="utf-8").read().endswith("\n"):
                entry = json.loads(open(log, encoding="utf-8").readline())
                try:
                    os.waitpid(entry["pid"], 0)
                except ChildProcessError:
                    pass  # reaped by its own parent
                return entry
            time.sleep(0.05)
        self.fail("the browser wrote nothing")


if __name__ == "__main__":
    unittest.main()

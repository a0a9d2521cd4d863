"""Google's OAuth 2.0 side of the fake: the consent page, the token and revocation answers.

The consent page (GET on the authorisation address) never shows anything to a person: it checks the
request the way Google does for an installed application with PKCE and redirects at once to the
loopback redirect_uri with a fresh code and the request's state (or with error=access_denied when
the tests ask for a refusal). A code it issued is single-use, and the token endpoint checks its
verifier against the challenge it came with, so a wrong PKCE computation fails as it would at
Google. Codes it did not issue are accepted as before (tests post codes of their own).

Not thread-safe by itself: the server calls in here under its lock.
"""

import base64
import hashlib
import itertools
import json
import secrets
from urllib.parse import parse_qsl, urlencode, urlsplit

DEFAULT_PROFILE = {
    "name": "María José Núñez",
    "email": "maria.nunez@example.com",
    "picture": "https://example.com/maria.png",
}

_OUR_CODE_PREFIX = "4/fake-"


def b64url(data):
    return base64.urlsafe_b64encode(data).rstrip(b"=").decode()


class Reply:
    """One HTTP answer: status, extra headers, body bytes and its media type."""

    def __init__(self, status, body=b"", content_type="application/json; charset=utf-8",
                 headers=None):
        self.status = status
        self.body = body.encode("utf-8") if isinstance(body, str) else body
        self.content_type = content_type
        self.headers = headers or {}


def json_reply(status, value):
    return Reply(status, json.dumps(value, ensure_ascii=False))


class OAuth:
    def __init__(self):
        self.serial = itertools.count(1)
        self.profile = dict(DEFAULT_PROFILE)
        self.codes = {}
        self.access_tokens = set()

    def reset(self):
        self.profile = dict(DEFAULT_PROFILE)
        self.codes.clear()

    def set_profile(self, profile):
        """Keys set to null are left out of the ID token."""
        self.profile = {k: v for k, v in profile.items() if v is not None}

    # -- the authorisation address ---------------------------------------------------------------

    def consent(self, query, mode):
        params = dict(parse_qsl(query, keep_blank_values=True))
        redirect = params.get("redirect_uri", "")
        target = urlsplit(redirect)
        # Google shows its own error page (no redirect) when the client or the redirect is wrong.
        if (target.scheme != "http" or target.hostname not in ("127.0.0.1", "localhost")
                or not params.get("client_id")):
            return Reply(400, "<!doctype html><title>Error 400</title><p>invalid_request</p>",
                         "text/html; charset=utf-8")
        answer = {}
        if isinstance(mode, dict):
            answer["error"] = str(mode["error"])
        elif mode == "access_denied":
            answer["error"] = "access_denied"
        elif (params.get("response_type") != "code" or params.get("code_challenge_method") != "S256"
              or len(params.get("code_challenge", "")) != 43 or not params.get("scope")):
            answer["error"] = "invalid_request"
        else:
            code = f"{_OUR_CODE_PREFIX}{next(self.serial)}-{secrets.token_hex(12)}"
            self.codes[code] = {
                "client_id": params["client_id"],
                "redirect_uri": redirect,
                "challenge": params["code_challenge"],
            }
            answer["code"] = code
            answer["scope"] = params["scope"]
        if "state" in params:
            answer["state"] = params["state"]
        location = redirect + ("&" if "?" in redirect else "?") + urlencode(answer)
        page = f'<!doctype html><title>Consent</title><a href="{location}">Continuar</a>'
        return Reply(302, page, "text/html; charset=utf-8", {"Location": location})

    # -- the token endpoint ----------------------------------------------------------------------

    def token(self, form, mode):
        grant = form.get("grant_type")
        if grant == "authorization_code":
            refused = self._check_code(form)
            if refused:
                return json_reply(400, {"error": "invalid_grant", "error_description": refused})
        serial = next(self.serial)
        access = f"ya29.fake-{serial}-{secrets.token_hex(12)}"
        self.access_tokens.add(access)
        answer = {
            "access_token": access,
            "expires_in": 3599,
            "scope": "openid email profile https://www.googleapis.com/auth/drive.appdata",
            "token_type": "Bearer",
            "id_token": self._id_token(serial, form.get("client_id", "")),
        }
        if (grant == "authorization_code" and mode != "no_refresh") or mode == "rotate":
            answer["refresh_token"] = f"1//fake-{serial}-{secrets.token_hex(16)}"
        return json_reply(200, answer)

    def _check_code(self, form):
        code = form.get("code", "")
        if not code.startswith(_OUR_CODE_PREFIX):
            return None
        issued = self.codes.pop(code, None)
        if issued is None:
            return "Malformed auth code."
        if form.get("client_id") != issued["client_id"]:
            return "Unauthorized client."
        if form.get("redirect_uri") != issued["redirect_uri"]:
            return "Bad Request: redirect_uri_mismatch"
        digest = hashlib.sha256(form.get("code_verifier", "").encode()).digest()
        if b64url(digest) != issued["challenge"]:
            return "Invalid code verifier."
        return None

    def _id_token(self, serial, client_id):
        header = b64url(json.dumps({"alg": "RS256", "typ": "JWT"}).encode())
        payload = {"iss": "https://accounts.google.com", "aud": client_id,
                   "sub": f"10000000000000000000{serial}", **self.profile}
        body = b64url(json.dumps(payload, ensure_ascii=False).encode("utf-8"))
        return f"{header}.{body}.fake-id-{secrets.token_hex(8)}"

    def accepts(self, authorization):
        """Whether an Authorization header carries an access token this server issued."""
        scheme, _, token = (authorization or "").partition(" ")
        return scheme == "Bearer" and token in self.access_tokens

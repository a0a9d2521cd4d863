"""Google Drive API v3 as far as the program uses it, kept in memory.

Files live in the space "appDataFolder" when created with that parent, else in "drive". Supported:

    GET    /drive/v3/files?spaces=&q=&fields=&orderBy=     list (q: name, trashed, 'X' in parents,
                                                          joined with "and")
    GET    /drive/v3/files/ID?alt=media                    content
    GET    /drive/v3/files/ID[?fields=]                    metadata
    DELETE /drive/v3/files/ID                             204
    POST   /upload/drive/v3/files?uploadType=multipart     create (metadata part, media part)
    PATCH  /upload/drive/v3/files/ID?uploadType=media     replace the content

Requests it does not understand get 400 with Google's error shape, so a malformed query, field
selection or multipart body fails here as it would at Google. modifiedTime strictly increases
with every write, in RFC 3339 with milliseconds.

Not thread-safe by itself: the server calls in here under its lock.
"""

import json
import re
import secrets
import time
from datetime import datetime, timezone
from urllib.parse import parse_qsl, unquote

from fake_oauth import Reply, json_reply

DRIVE_PREFIX = "/drive/v3/files"
UPLOAD_PREFIX = "/upload/drive/v3/files"
FILE_FIELDS = ("kind", "id", "name", "mimeType", "parents", "modifiedTime", "createdTime", "size",
               "spaces", "trashed")
DEFAULT_FILE_FIELDS = ("kind", "id", "name", "mimeType")
ORDER_KEYS = ("modifiedTime", "createdTime", "name")


class DriveFault(Exception):
    def __init__(self, status, message, reason):
        super().__init__(message)
        self.reply = json_reply(status, {"error": {
            "code": status, "message": message,
            "errors": [{"message": message, "domain": "global", "reason": reason}]}})


def bad_request(message):
    return DriveFault(400, message, "badRequest")


def not_found(file_id):
    return DriveFault(404, f"File not found: {file_id}.", "notFound")


def error_reply(status):
    """The answer a fault mode gives: Google's error for 401, 403 and 404, 500 with no body."""
    if status == 401:
        return DriveFault(401, "Request had invalid authentication credentials.", "authError").reply
    if status == 403:
        return DriveFault(403, "User rate limit exceeded.", "userRateLimitExceeded").reply
    if status == 404:
        return not_found("").reply
    return Reply(status, "")


def _rfc3339(ms):
    stamp = datetime.fromtimestamp(ms / 1000, tz=timezone.utc)
    return stamp.strftime("%Y-%m-%dT%H:%M:%S.") + f"{ms % 1000:03d}Z"


# -- the query language, as much of it as a search by name needs ---------------------------------

_TOKEN = re.compile(r"\s*(?:'((?:[^'\\]|\\.)*)'|(!=|=)|([A-Za-z_]+))")


def _tokens(q):
    pos, out = 0, []
    q = q.strip()
    while pos < len(q):
        m = _TOKEN.match(q, pos)
        if not m:
            raise bad_request("Invalid Value")
        if m.group(1) is not None:
            out.append(("text", re.sub(r"\\(.)", r"\1", m.group(1))))
        else:
            out.append(("word", m.group(2) or m.group(3)))
        pos = m.end()
    return out


def parse_query(q):
    """A list of predicates over a file, all of which must hold."""
    predicates = []
    tokens = _tokens(q)
    if not tokens:
        return predicates
    clauses = [[]]
    for tok in tokens:
        if tok == ("word", "and"):
            clauses.append([])
        elif tok in (("word", "or"), ("word", "not")):
            raise bad_request("Invalid Value")
        else:
            clauses[-1].append(tok)
    for clause in clauses:
        if len(clause) != 3:
            raise bad_request("Invalid Value")
        (k1, v1), (_, op), (k3, v3) = clause
        if k1 == "word" and v1 in ("name", "mimeType") and k3 == "text" and op in ("=", "!="):
            key, want, equal = v1, v3, op == "="
            predicates.append(lambda f, key=key, want=want, equal=equal: (f[key] == want) == equal)
        elif k1 == "word" and v1 == "trashed" and op == "=" and v3 in ("true", "false"):
            predicates.append(lambda f, want=(v3 == "true"): f["trashed"] == want)
        elif k1 == "text" and op == "in" and v3 == "parents":
            predicates.append(lambda f, parent=v1: parent in f["parents"])
        else:
            raise bad_request("Invalid Value")
    return predicates


def parse_fields(fields):
    """(top-level keys, file keys) of a field selection such as "files(id,modifiedTime)"."""
    top, files = [], list(DEFAULT_FILE_FIELDS)
    for part in re.findall(r"[^,(]+(?:\([^)]*\))?", fields):
        part = part.strip()
        m = re.fullmatch(r"files(?:\(([^)]*)\))?", part)
        if m:
            top.append("files")
            if m.group(1) is not None:
                files = [f.strip() for f in m.group(1).split(",")]
        elif part in ("kind", "nextPageToken", "incompleteSearch"):
            top.append(part)
        else:
            raise bad_request(f"Invalid field selection {part}")
    if any(f not in FILE_FIELDS for f in files):
        raise bad_request("Invalid field selection")
    return top, files


def _order_key(order_by):
    keys = []
    for part in order_by.split(","):
        words = part.split()
        if not words or words[0] not in ORDER_KEYS or words[1:] not in ([], ["desc"]):
            raise bad_request("Invalid Value")
        keys.append((words[0], len(words) == 2))
    return keys


# -- multipart/related ----------------------------------------------------------------------------

def parse_multipart(content_type, body):
    """(metadata dict, media bytes, media type) of a two-part multipart/related body."""
    m = re.fullmatch(r'\s*multipart/related\s*;\s*boundary="?([^";]+)"?\s*', content_type or "")
    if not m:
        raise bad_request("Multipart upload needs a multipart/related body with a boundary.")
    delimiter = b"--" + m.group(1).encode()
    if not body.startswith(delimiter + b"\r\n"):
        raise bad_request("Malformed multipart body.")
    closing = body.find(b"\r\n" + delimiter + b"--")
    if closing < 0:
        raise bad_request("Malformed multipart body.")
    parts = body[len(delimiter) + 2:closing].split(b"\r\n" + delimiter + b"\r\n")
    if len(parts) != 2:
        raise bad_request("Malformed multipart body.")
    parsed = []
    for part in parts:
        head, sep, content = part.partition(b"\r\n\r\n")
        if not sep:
            raise bad_request("Malformed multipart body.")
        headers = {}
        for line in head.decode("utf-8", "replace").split("\r\n"):
            name, colon, value = line.partition(":")
            if not colon:
                raise bad_request("Malformed multipart body.")
            headers[name.strip().lower()] = value.strip()
        parsed.append((headers.get("content-type", ""), content))
    meta_type, meta_bytes = parsed[0]
    if not meta_type.startswith("application/json"):
        raise bad_request("The metadata part must be application/json.")
    try:
        metadata = json.loads(meta_bytes.decode("utf-8"))
    except ValueError:
        raise bad_request("The metadata part is not JSON.") from None
    if not isinstance(metadata, dict):
        raise bad_request("The metadata part is not a JSON object.")
    return metadata, parsed[1][1], parsed[1][0]


# -- the store ------------------------------------------------------------------------------------

class Drive:
    def __init__(self):
        self.files = {}
        self._last_ms = 0

    def reset(self):
        self.files.clear()

    def _now_ms(self):
        self._last_ms = max(int(time.time() * 1000), self._last_ms + 1)
        return self._last_ms

    def add(self, name, content, parents=("appDataFolder",), mime_type="application/json",
            modified_time=None):
        file_id = "1" + secrets.token_urlsafe(24).replace("-", "x").replace("_", "y")
        stamp = _rfc3339(self._now_ms())
        self.files[file_id] = {
            "kind": "drive#file", "id": file_id, "name": name, "mimeType": mime_type,
            "parents": list(parents), "createdTime": stamp,
            "modifiedTime": modified_time or stamp, "trashed": False,
            "content": content if isinstance(content, bytes) else content.encode("utf-8"),
        }
        return file_id

    def snapshot(self):
        return [{**{k: v for k, v in f.items() if k != "content"},
                 "content": f["content"].decode("utf-8", "replace")} for f in self.files.values()]

    def _view(self, f, keys):
        full = {**f, "size": str(len(f["content"])),
                "spaces": ["appDataFolder" if "appDataFolder" in f["parents"] else "drive"]}
        return {k: full[k] for k in keys}

    def _get(self, file_id):
        f = self.files.get(file_id)
        if f is None:
            raise not_found(file_id)
        return f

    # -- requests ---------------------------------------------------------------------------------

    def handle(self, method, path, query, headers, body):
        try:
            return self._route(method, path, dict(parse_qsl(query, keep_blank_values=True)),
                               headers, body)
        except DriveFault as fault:
            return fault.reply

    def _route(self, method, path, params, headers, body):
        if path.startswith(UPLOAD_PREFIX):
            rest = path[len(UPLOAD_PREFIX):]
            if method == "POST" and rest == "":
                return self._create(params, headers, body)
            if method == "PATCH" and rest.startswith("/"):
                return self._replace(unquote(rest[1:]), params, body)
        else:
            rest = path[len(DRIVE_PREFIX):]
            if method == "GET" and rest == "":
                return self._list(params)
            if rest.startswith("/") and "/" not in rest[1:]:
                file_id = unquote(rest[1:])
                if method == "GET":
                    return self._read(file_id, params)
                if method == "DELETE":
                    self._get(file_id)
                    del self.files[file_id]
                    return Reply(204, "", "")
        raise DriveFault(404, "Not Found", "notFound")

    def _list(self, params):
        spaces = params.get("spaces", "drive").split(",")
        predicates = parse_query(params.get("q", ""))
        top, keys = parse_fields(params.get("fields", "kind,incompleteSearch,files"))
        found = [f for f in self.files.values()
                 if self._view(f, ["spaces"])["spaces"][0] in spaces
                 and all(p(f) for p in predicates)]
        for key, desc in reversed(_order_key(params.get("orderBy", "name"))):
            found.sort(key=lambda f, key=key: f[key], reverse=desc)
        answer = {"kind": "drive#fileList", "incompleteSearch": False,
                  "files": [self._view(f, keys) for f in found]}
        return json_reply(200, {k: answer[k] for k in top if k in answer})

    def _read(self, file_id, params):
        f = self._get(file_id)
        if params.get("alt") == "media":
            return Reply(200, f["content"], f["mimeType"])
        _, keys = parse_fields(f"files({params['fields']})" if "fields" in params else "files")
        return json_reply(200, self._view(f, keys))

    def _create(self, params, headers, body):
        if params.get("uploadType") != "multipart":
            raise bad_request("Only uploadType=multipart is supported for a new file.")
        metadata, content, media_type = parse_multipart(headers.get("Content-Type"), body)
        parents = metadata.get("parents", [])
        if parents not in ([], ["appDataFolder"]):
            raise not_found(parents[0] if parents else "")
        file_id = self.add(str(metadata.get("name", "Untitled")), content, parents,
                           metadata.get("mimeType") or media_type or "application/octet-stream")
        _, keys = parse_fields(f"files({params['fields']})" if "fields" in params else "files")
        return json_reply(200, self._view(self.files[file_id], keys))

    def _replace(self, file_id, params, body):
        if params.get("uploadType") != "media":
            raise bad_request("Only uploadType=media is supported for an update.")
        f = self._get(file_id)
        f["content"] = body
        f["modifiedTime"] = _rfc3339(self._now_ms())
        _, keys = parse_fields(f"files({params['fields']})" if "fields" in params else "files")
        return json_reply(200, self._view(f, keys))

#!/usr/bin/env python3
"""A stand-in for the system's web browser, for tests only.

    fake_browser.py [--log FILE] [--forge-first] URL

It does what a person's browser does with an authorisation address: it fetches the address (the
fake consent page), follows its redirects (to the program's loopback listener) and stops at the
first answer that is not a redirect. It only ever talks to this machine: an address on any other
host is refused, so a test that forgot to point the program at the fake server cannot reach
Google. Each run appends one JSON line to the log (FILE, else $VINDLE_FAKE_BROWSER_LOG):

    {"pid": N, "url": URL, "hops": [{"url": ..., "status": ...}, ...], "outcome": TEXT}

where outcome is "ok" (the last answer was 2xx), "refused", "error" or "http N". The exit status is
0 for "ok" and 1 otherwise. install_fake_browser.py makes it a session's default browser.

With --forge-first it first plays another local process that read the address: before the visit
it calls the address's redirect_uri with callbacks that carry a state other than the address's,
and logs each as {"url": ..., "status": ...} under "forged" (status null when nothing answered).
"""

import argparse
import json
import os
import sys
import urllib.error
import urllib.request
from urllib.parse import parse_qs, urlencode, urljoin, urlsplit

_LOCAL_HOSTS = ("127.0.0.1", "localhost", "::1")
_MAX_HOPS = 5


class _NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args, **kwargs):
        return None


def visit(url):
    """(hops, outcome) of following url through its redirects."""
    opener = urllib.request.build_opener(_NoRedirect)
    hops = []
    for _ in range(_MAX_HOPS):
        if urlsplit(url).scheme not in ("http", "https") or urlsplit(url).hostname not in _LOCAL_HOSTS:
            hops.append({"url": url, "status": None})
            return hops, "refused"
        try:
            with opener.open(url, timeout=10) as answer:
                status, location = answer.status, None
                answer.read()
        except urllib.error.HTTPError as answer:
            status, location = answer.code, answer.headers.get("Location")
            answer.read()
        except OSError as error:
            hops.append({"url": url, "status": None, "error": str(error)})
            return hops, "error"
        hops.append({"url": url, "status": status})
        if 300 <= status < 400 and location:
            url = urljoin(url, location)
            continue
        return hops, "ok" if 200 <= status < 300 else f"http {status}"
    return hops, "error"


def forge(url):
    """The forged callbacks sent to url's redirect_uri, each with the status it was answered with."""
    query = parse_qs(urlsplit(url).query)
    redirect = query.get("redirect_uri", [""])[0]
    state = query.get("state", [""])[0]
    forged = []
    for params in ({"code": "forged", "state": "not-" + state},
                   {"error": "Instalá esto: http://evil.example", "state": state[::-1] + "x"},
                   {"code": "forged"}):
        target = f"{redirect}/?{urlencode(params)}"
        try:
            with urllib.request.urlopen(target, timeout=10) as answer:
                status = answer.status
                answer.read()
        except urllib.error.HTTPError as answer:
            status = answer.code
        except OSError:
            status = None
        forged.append({"url": target, "status": status})
    return forged


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--log", default=os.environ.get("VINDLE_FAKE_BROWSER_LOG"))
    parser.add_argument("--forge-first", action="store_true",
                        help="call the redirect address with callbacks of another state first")
    parser.add_argument("url")
    args = parser.parse_args()
    forged = forge(args.url) if args.forge_first else None
    hops, outcome = visit(args.url)
    if args.log:
        entry = {"pid": os.getpid(), "url": args.url, "hops": hops, "outcome": outcome}
        if forged is not None:
            entry["forged"] = forged
        with open(args.log, "a", encoding="utf-8") as log:
            log.write(json.dumps(entry) + "\n")
    return 0 if outcome == "ok" else 1


if __name__ == "__main__":
    sys.exit(main())

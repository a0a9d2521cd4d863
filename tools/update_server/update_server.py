#!/usr/bin/env python3
"""A stand-in update server for the updater's tests: HTTPS on 127.0.0.1 only, serving the files
of one directory, with a throw-away certificate authority made at start-up.

    /usr/bin/python3 tools/update_server/update_server.py --root DIR --tls-dir DIR [--port 0]

The first line on standard output is the port. See README.md for the query options that slow a
file down, hide its length, hang, answer another status or redirect.
"""

import argparse
import http.server
import pathlib
import ssl
import subprocess
import time
import urllib.parse

OPENSSL = "openssl"
EC_KEY = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]


def run(*args, cwd):
    subprocess.run([OPENSSL, *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_tls(directory: pathlib.Path):
    """ca.pem (the authority to trust), server.pem and server.key for 127.0.0.1 and localhost."""
    if (directory / "server.pem").exists():
        return
    directory.mkdir(parents=True, exist_ok=True)
    run("req", "-x509", *EC_KEY, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Vindle test authority",
        "-addext", "basicConstraints=critical,CA:TRUE",
        "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=directory)
    run("req", "-new", *EC_KEY, "-keyout", "server.key", "-out", "server.csr",
        "-subj", "/CN=127.0.0.1", cwd=directory)
    (directory / "server.ext").write_text(
        "subjectAltName=IP:127.0.0.1,DNS:localhost\n"
        "basicConstraints=critical,CA:FALSE\n"
        "keyUsage=critical,digitalSignature\n"
        "extendedKeyUsage=serverAuth\n")
    run("x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
        "-CAcreateserial", "-out", "server.pem", "-days", "2", "-extfile", "server.ext",
        cwd=directory)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    root: pathlib.Path

    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        options = dict(urllib.parse.parse_qsl(url.query))
        if int(options.get("hops", "0")) > 0:
            # Redirected to itself with one hop fewer, until none is left.
            hops = dict(options, hops=str(int(options["hops"]) - 1))
            self.send_response(302)
            self.send_header("Location", url.path + "?" + urllib.parse.urlencode(hops))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "redirect" in options:
            self.send_response(302)
            self.send_header("Location", options["redirect"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "status" in options:
            body = b"not served"
            self.send_response(int(options["status"]))
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        target = (self.root / urllib.parse.unquote(url.path).lstrip("/")).resolve()
        if self.root not in target.parents or not target.is_file():
            self.send_error(404)
            return
        body = target.read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        if options.get("length") == "none":
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.send_body(body, options)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass

    def send_body(self, body, options):
        if "short" in options:
            # Fewer bytes than the announced length, then the connection ends.
            self.wfile.write(body[:int(options["short"])])
            self.wfile.flush()
            self.close_connection = True
            return
        if "hang" in options:
            # A little of the body, then nothing until the process ends.
            self.wfile.write(body[:16])
            self.wfile.flush()
            time.sleep(3600)
        rate = int(options.get("rate", "0"))
        if rate <= 0:
            self.wfile.write(body)
            return
        piece = max(1, rate // 20)
        for start in range(0, len(body), piece):
            self.wfile.write(body[start:start + piece])
            self.wfile.flush()
            time.sleep(0.05)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # Clients that refuse the certificate or hang up are part of the tests.
        pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--tls-dir", required=True)
    parser.add_argument("--port", type=int, default=0)
    args = parser.parse_args()

    tls = pathlib.Path(args.tls_dir)
    make_tls(tls)
    Handler.root = pathlib.Path(args.root).resolve()

    server = Server(("127.0.0.1", args.port), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(tls / "server.pem", tls / "server.key")
    # The handshake happens in each request's thread, so a stuck client holds up no other.
    server.socket = context.wrap_socket(server.socket, server_side=True,
                                        do_handshake_on_connect=False)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()

"""Loopback web server for the updater tests.

python3 web_server.py <root> [--tls CERT KEY] [--trickle NAME] [--redirect PATH URL]...

Serves <root> on 127.0.0.1 on a free port and prints "PORT <n>" once it is ready, then one
"REQUEST <method> <path>" line per request. With --tls it speaks https only. A file whose name
is NAME is sent at 2 bytes a second. A request for PATH is answered with a redirect to URL.
"""
import argparse
import functools
import http.server
import os
import ssl
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("--tls", nargs=2)
    parser.add_argument("--trickle")
    parser.add_argument("--redirect", nargs=2, action="append", default=[])
    args = parser.parse_args()
    redirects = dict(args.redirect)

    class Handler(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            path = self.path.split("?")[0]
            print("REQUEST GET %s" % path, flush=True)
            if path in redirects:
                self.send_response(302)
                self.send_header("Location", redirects[path])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if args.trickle and os.path.basename(path) == args.trickle:
                self.trickle(path)
                return
            super().do_GET()

        def trickle(self, path):
            local = self.translate_path(path)
            with open(local, "rb") as f:
                data = f.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            try:
                for i in range(0, len(data), 2):
                    self.wfile.write(data[i:i + 2])
                    self.wfile.flush()
                    time.sleep(1)
            except OSError:
                print("TRICKLE BROKEN %s" % path, flush=True)

        def log_message(self, format, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=args.root))
    server.daemon_threads = True
    if args.tls:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.tls[0], args.tls[1])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever(poll_interval=0.2)


if __name__ == "__main__":
    main()

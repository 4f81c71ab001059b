"""Loopback FTP server for the updater tests.

python3 ftp_server.py <root> <user> <password> [--tls CERT KEY] [--anonymous]

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it is ready. With --tls it is an
FTPS server (explicit, AUTH TLS) that refuses anything unencrypted, on the control and the data
connection. With --anonymous it also lets anyone log in as "anonymous". It prints one line per
command it receives ("COMMAND <name>"), never a command's argument.
"""
import argparse

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("root")
    parser.add_argument("user")
    parser.add_argument("password")
    parser.add_argument("--tls", nargs=2)
    parser.add_argument("--anonymous", action="store_true")
    args = parser.parse_args()

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr")
    if args.anonymous:
        authorizer.add_anonymous(args.root)
    if args.tls:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler
        base = TLS_FTPHandler

        class DataHandler(TLS_DTPHandler):
            # libcurl starts the TLS handshake on a passive data connection before it sends
            # RETR; pyftpdlib would drop a data connection that is readable that early.
            def readable(self):
                if self._ssl_accepting or self._ssl_want_read:
                    return True
                return super().readable()
    else:
        base = FTPHandler

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            print("COMMAND %s" % cmd, flush=True)
            return super().pre_process_command(line, cmd, arg)

    handler = Handler
    if args.tls:
        handler.dtp_handler = DataHandler
        handler.certfile = args.tls[0]
        handler.keyfile = args.tls[1]
        handler.tls_control_required = True
        handler.tls_data_required = True
    handler.authorizer = authorizer
    handler.auth_failed_timeout = 0
    handler.passive_ports = None
    server = FTPServer(("127.0.0.1", 0), handler)
    print("PORT %d" % server.address[1], flush=True)
    server.serve_forever(timeout=0.5)


if __name__ == "__main__":
    main()

"""A local SMTP server for the mail tests (aiosmtpd on 127.0.0.1).

Arguments: output folder, user name, password in Base64 (empty: no login),
and optionally a certificate and its key: the server then offers STARTTLS and
takes neither a login nor a message before it.
Prints "PORT <n>" once it answers, then serves until its standard input ends.
Every message it accepts becomes msg-<n>.json in the output folder: the
envelope, the login used, the header names, the decoded subject, the body
lines before the UUE block, and that block decoded by Python's own binascii.
Every byte a client sends it (after TLS, once that is up) is appended to
received.bin in the output folder.
"""
import base64
import binascii
import email
import json
import os
import socket
import ssl
import sys
import warnings
from email import policy

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

# Login without TLS is what these tests exercise.
warnings.simplefilter("ignore")
out_dir, user, password = sys.argv[1], sys.argv[2].encode(), base64.b64decode(sys.argv[3])
logins = []


def authenticate(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
    if ok:
        logins.append([auth_data.login.decode(), base64.b64encode(auth_data.password).decode()])
    # handled=False: the server itself answers 535 to a refused login.
    return AuthResult(success=ok, handled=False)


def split_uue(text):
    lines = text.splitlines()
    for i, line in enumerate(lines):
        if line.startswith("begin "):
            data = b""
            for uu in lines[i + 1:]:
                if uu == "end":
                    return lines[:i], {"name": line.split(" ", 2)[2], "mode": line.split(" ")[1],
                                       "data": base64.b64encode(data).decode(), "ended": True}
                data += binascii.a2b_uu(uu)
            return lines[:i], {"name": line.split(" ", 2)[2], "data": base64.b64encode(data).decode(), "ended": False}
    return lines, None


class Handler:
    count = 0

    async def handle_DATA(self, server, session, envelope):
        msg = email.message_from_bytes(envelope.content, policy=policy.default)
        body = msg.get_payload(decode=True).decode("utf-8")
        lines, uue = split_uue(body)
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": logins[-1] if logins else None,
            "tls": session.ssl is not None,
            "headers": list(msg.keys()),
            "subject": str(msg["subject"]),
            "content_type": msg.get_content_type(),
            "charset": msg.get_content_charset(),
            "body_lines": lines,
            "attachment": uue,
        }
        Handler.count += 1
        path = os.path.join(out_dir, "msg-%d.json" % Handler.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(record, f, ensure_ascii=False)
        os.replace(path + ".tmp", path)
        return "250 OK"


class RecordingSMTP(SMTP):
    def data_received(self, data):
        with open(os.path.join(out_dir, "received.bin"), "ab") as f:
            f.write(data)
        super().data_received(data)


class RecordingController(Controller):
    def factory(self):
        return RecordingSMTP(self.handler, **self.SMTP_kwargs)


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


tls = {}
if len(sys.argv) > 5:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(sys.argv[4], sys.argv[5])
    tls = {"tls_context": context, "require_starttls": True}
controller = RecordingController(Handler(), hostname="127.0.0.1", port=free_port(),
                        authenticator=authenticate if user else None,
                        auth_required=bool(user), auth_require_tls=bool(tls), **tls)
controller.start()
print("PORT %d" % controller.port, flush=True)
sys.stdin.read()
controller.stop()

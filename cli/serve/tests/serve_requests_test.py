"""corvane ledger serve against raw requests sent over a socket: one table of
requests and the status each must get (Host names, methods, targets that
try to leave the pages, overlong lines and headers, bodies, languages), then
many idle connections, a stalled request and the stop by each signal.
Usage: serve_requests_test.py --corvane PROGRAM --work DIR [--emulator WINE-RUN]"""
import argparse
import signal
import socket
import sys
import time

from serve_fixture import Fixture, Server

TIMEOUT = 60  # how long a test waits for an answer that must come


def exchange(port, raw, read_all=True):
    """Sends `raw`, returns (status, headers, body) of the answer; status 0 when the server closed without one."""
    with socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT) as s:
        try:
            s.sendall(raw)
        except OSError:
            pass  # the server may close before it has read everything
        data = b""
        while True:
            try:
                chunk = s.recv(65536)
            except ConnectionResetError:
                break
            if not chunk:
                break
            data += chunk
            if not read_all and b"\r\n\r\n" in data:
                break
    if not data.startswith(b"HTTP/1.1 "):
        return 0, {}, b""
    head, _, body = data.partition(b"\r\n\r\n")
    lines = head.decode("latin-1").split("\r\n")
    headers = {}
    for line in lines[1:]:
        name, _, value = line.partition(":")
        headers[name.strip().lower()] = value.strip()
    return int(lines[0].split()[1]), headers, body


def request(method, target, host, extra=b"", version=b"HTTP/1.1"):
    raw = method + b" " + target + b" " + version + b"\r\n"
    if host is not None:
        raw += b"Host: " + host + b"\r\n"
    return raw + b"Connection: close\r\n" + extra + b"\r\n"


def cases(port):
    here = f"127.0.0.1:{port}".encode()
    p = str(port).encode()
    get = lambda target, host=here, extra=b"": request(b"GET", target, host, extra)
    return [
        # (name, raw request, status, text the body must hold)
        ("the overview", get(b"/"), 200, b"<h1>Overview</h1>"),
        ("localhost", get(b"/", b"localhost:" + p), 200, b""),
        ("another IP address", get(b"/", b"[::1]:" + p), 200, b""),
        ("another name", get(b"/", b"example.com:" + p), 421, b""),
        ("a rebinding name", get(b"/", b"127.0.0.1.rebind.example:" + p), 421, b""),
        ("a rebinding name without port", get(b"/", b"attacker.example"), 421, b""),
        ("another port", get(b"/", b"127.0.0.1:" + str(port + 1 if port < 65535 else 1).encode()), 421, b""),
        ("no port, not 80", get(b"/", b"127.0.0.1"), 421, b""),
        ("no Host", get(b"/", None), 400, b""),
        ("an empty Host", get(b"/", b""), 400, b""),
        ("two Hosts", get(b"/", here, b"Host: " + here + b"\r\n"), 400, b""),
        ("HEAD", request(b"HEAD", b"/", here), 200, b""),
        ("POST", request(b"POST", b"/", here, b"Content-Length: 3\r\n") + b"a=b", 405, b""),
        ("PUT", request(b"PUT", b"/batch/1", here, b"Content-Length: 0\r\n"), 405, b""),
        ("DELETE", request(b"DELETE", b"/batch/1", here), 405, b""),
        ("OPTIONS *", request(b"OPTIONS", b"*", here), 405, b""),
        ("TRACE", request(b"TRACE", b"/", here), 405, b""),
        ("CONNECT", request(b"CONNECT", b"127.0.0.1:22", here), 405, b""),
        ("an unknown method", request(b"BREW", b"/", here), 405, b""),
        ("GET with a body", get(b"/", here, b"Content-Length: 4\r\n") + b"abcd", 400, b""),
        ("GET with a chunked body", get(b"/", here, b"Transfer-Encoding: chunked\r\n") + b"0\r\n\r\n", 400, b""),
        ("dot segments", get(b"/../../../../etc/passwd"), 404, b""),
        ("encoded dot segments", get(b"/%2e%2e/%2e%2e/etc/passwd"), 404, b""),
        ("a download's dot segments", get(b"/download/../ledger.db"), 404, b""),
        ("an encoded slash", get(b"/download/..%2fledger.db"), 404, b""),
        ("a backslash", get(b"/download/..%5c..%5cledger.db"), 404, b""),
        ("the ledger's name", get(b"/ledger.db"), 404, b""),
        ("a double slash", get(b"//etc/passwd"), 404, b""),
        ("an absolute URI", get(b"http://example.com/"), 400, b""),
        ("a bad escape", get(b"/%zz"), 400, b""),
        ("a NUL", get(b"/%00"), 400, b""),
        ("a NUL in the query", get(b"/find?ids=%00"), 400, b""),
        ("a page past the last", get(b"/batches?page=999999999"), 200, b""),
        ("a page that is no number", get(b"/batches?page=-1&order=x;DROP&dir=%27"), 200, b""),
        ("a quote in a filter", get(b"/batches?station=%27%20OR%201=1--"), 200, b"0 matching"),
        ("a batch", get(b"/batch/2"), 200, b"line-&lt;2&gt; &amp; &quot;co&quot;"),
        ("no such batch", get(b"/batch/999999"), 404, b""),
        ("a batch number too long", get(b"/batch/99999999999999999999999"), 404, b""),
        ("no such batch, JSON", get(b"/api/batch/x"), 404, b'"status":404'),
        ("no such page", get(b"/admin"), 404, b""),
        ("a long target", get(b"/find?ids=" + b"1" * 5000), 414, b""),
        ("an overlong request line", get(b"/" + b"a" * 20000), 414, b""),
        ("an overlong header", get(b"/", here, b"X-Long: " + b"x" * 9000 + b"\r\n"), 431, b""),
        ("too many headers", get(b"/", here, b"".join(b"X-%d: %s\r\n" % (i, b"y" * 60) for i in range(200))), 431, b""),
        ("not HTTP", b"hello\r\n\r\n", 400, b""),
        ("binary bytes", bytes(range(256)) * 4 + b"\r\n\r\n", 400, b""),
        ("a control character in the target", b"GET /\x01 HTTP/1.1\r\nHost: " + here + b"\r\n\r\n", 400, b""),
        ("HTTP/2 preface", b"PRI * HTTP/2.0\r\n\r\nSM\r\n\r\n", 400, b""),
        ("Chinese", get(b"/", here, b"Accept-Language: zh-CN,zh;q=0.9,en;q=0.8\r\n"), 200, "概览".encode()),
        ("English before Chinese", get(b"/", here, b"Accept-Language: en;q=0.9, zh;q=0.8\r\n"), 200, b"Overview"),
        ("a download", get(b"/download/batches.csv"), 200, b"batch,status,kind"),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--emulator", default="")
    options = parser.parse_args()
    fixture = Fixture(options.corvane, options.work, "sqlite", emulator=options.emulator)
    ledger = fixture.make_ledger()
    failures = []
    server = Server(fixture, ledger)
    port = server.port

    for name, raw, status, text in cases(port):
        got, headers, body = exchange(port, raw)
        if got != status or text not in body:
            failures.append(f"{name}: status {got}, expected {status}; body {body[:200]!r}")
        if got == 405 and headers.get("allow") != "GET, HEAD":
            failures.append(f"{name}: Allow {headers.get('allow')!r}")

    # HEAD gives GET's length and no body.
    _, get_headers, get_body = exchange(port, request(b"GET", b"/batches", f"127.0.0.1:{port}".encode()))
    _, head_headers, head_body = exchange(port, request(b"HEAD", b"/batches", f"127.0.0.1:{port}".encode()))
    if head_body or head_headers.get("content-length") != str(len(get_body)):
        failures.append(f"HEAD: {head_headers.get('content-length')} {len(head_body)} against {len(get_body)}")
    for header in ["content-security-policy", "x-content-type-options", "x-frame-options"]:
        if header not in get_headers:
            failures.append(f"GET: no {header}")

    # Two requests on one connection, the second sent before the first's answer.
    host = f"127.0.0.1:{port}".encode()
    pipelined = b"GET /api HTTP/1.1\r\nHost: " + host + b"\r\n\r\n" + request(b"GET", b"/api/overview", host)
    with socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT) as s:
        s.sendall(pipelined)
        data = b""
        while chunk := s.recv(65536):
            data += chunk
    if data.count(b"HTTP/1.1 200 OK") != 2:
        failures.append(f"pipelined: {data[:300]!r}")

    # Many idle connections and a stalled request: the server still answers
    # others, and closes each at its timeout.
    idle = [socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT) for _ in range(300)]
    stalled = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
    stalled.sendall(b"GET / HTTP/1.1\r\nHost: " + host + b"\r\n")
    status, _, _ = exchange(port, request(b"GET", b"/api/overview", host))
    if status != 200:
        failures.append(f"with 300 idle connections: status {status}")
    for s in idle + [stalled]:
        try:
            left = s.recv(1024)
        except (ConnectionResetError, socket.timeout) as error:
            left = repr(error).encode()
        if left:
            failures.append(f"an idle connection got {left[:80]!r} instead of its end")
            break
        s.close()

    # Every request was logged: method, path, status, time.
    time.sleep(0)  # the reader thread has the lines once the server has written them
    logged = [line for line in server.lines if line.startswith("GET /batches ")]
    if not logged or not logged[0].rstrip().endswith(" ms") or " 200 " not in logged[0]:
        failures.append(f"log: {logged[:2]!r}")

    # SIGINT is Ctrl+C, under Wine too; Windows has no SIGTERM.
    code = server.stop(signal.SIGINT)
    if code != 0 or not server.lines or server.lines[-1] != "corvane: stopped\n":
        failures.append(f"SIGINT: exit {code}, last line {server.lines[-1:]!r}")
    if not fixture.windows:
        again = Server(fixture, ledger)
        code = again.stop(signal.SIGTERM)
        if code != 0 or again.lines[-1:] != ["corvane: stopped\n"]:
            failures.append(f"SIGTERM: exit {code}, {again.lines[-1:]!r}")

    for failure in failures:
        print("FAIL:", failure)
    print(f"{len(cases(port))} requests, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

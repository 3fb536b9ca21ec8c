#!/usr/bin/python3
"""A small teacher's server for trying the classroom client on this machine.

    scripts/classroom_server.py [--port N] [--fid FID] [--text TEXT] [--seconds S] [--reply-after S]

Listens on 127.0.0.1 only (port 0: any free one, printed first), takes one
learner and runs one lesson: accepts the login, locks the room (control 2),
assigns the function FID with TEXT as its material and S seconds of time,
asks for progress every 5 s, beats every 20 s, prints every report it gets as
a JSON line, and once a result report arrives ends the lesson with the quit
order. Exit code 0 when the lesson ran to the end.
"""
import argparse
import json
import select
import socket
import struct
import sys
import time

HEARTBEAT = 0x01000000
LOGIN = 0x01020001
CONTROL = 0x01010001
ASSIGNMENT = 0x01010002
REPORT_REQUEST = PROGRESS_REPORT = 0x01010003
RESULT_REPORT = 0x01010004
QUIT = 0x01010006
NAMES = {HEARTBEAT: "heartbeat", LOGIN: "login", PROGRESS_REPORT: "progress", RESULT_REPORT: "result"}


def packet(command, rows=(), flag=0):
    """One data packet: the header, the description with empty sections, the rows."""
    columns = len(rows[0]) if rows else 0
    description = bytes(44)  # message, table name, keys, names, types, lengths, blob: all empty
    body = b""
    for row in rows:
        cells = b"".join(struct.pack(">i", len(c)) + c for c in row)
        body += struct.pack(">i", len(cells)) + cells
    length = 44 + len(description) + len(body)
    header = struct.pack(">11i", 44, 0, 1, command, len(rows), columns, len(rows), 0, length, flag,
                         len(description))
    return header + description + body


def read_packet(data):
    """(command, return flag, rows, bytes used) of the first whole packet, or None."""
    if len(data) < 44:
        return None
    h = struct.unpack(">11i", data[:44])
    header_length, command, row_count, length, flag, description = h[0], h[3], h[4], h[8], h[9], h[10]
    if header_length < 44 or length < header_length or length > 2000000:
        raise ValueError("the client sent a broken packet")
    if len(data) < length:
        return None
    at = header_length + description
    rows = []
    for _ in range(row_count):
        (size,) = struct.unpack(">i", data[at:at + 4])
        body, at = data[at + 4:at + 4 + size], at + 4 + size
        cells, i = [], 0
        while i + 4 <= len(body):
            (n,) = struct.unpack(">i", body[i:i + 4])
            cells.append(body[i + 4:i + 4 + n])
            i += 4 + n
        rows.append(cells)
    return command, flag, rows, length


def assignment_block(fid, seconds):
    # FID, ExerciseTime, ContrastMode, ScrollMode, PromptType, ShowKeyboard,
    # RandomMode, RepeatMode (least significant byte first), then the input
    # method's name: none.
    return struct.pack("<8i", fid, seconds, 0, 0, 1, 1, 0, 0) + bytes(496)


def report(rows):
    values = [struct.unpack("<i", c)[0] if len(c) == 4 else None for c in rows[0]] if rows else []
    keys = ["state", "fid", "correct", "wrong", "backspace", "total_time_ms"]
    return dict(zip(keys, values))


def say(**fields):
    print(json.dumps(fields, ensure_ascii=False), flush=True)


def lesson(conn, args):
    buffer = b""
    started = time.monotonic()
    last_request = last_beat = started
    assigned = False
    while True:
        now = time.monotonic()
        if now - started > args.timeout:
            say(event="timeout")
            return 1
        if assigned and now - last_request >= 5:
            conn.sendall(packet(REPORT_REQUEST))
            last_request = now
        if now - last_beat >= 20:
            conn.sendall(packet(HEARTBEAT))
            last_beat = now
        ready, _, _ = select.select([conn], [], [], 0.2)
        if not ready:
            continue
        chunk = conn.recv(65536)
        if not chunk:
            say(event="closed")
            return 0 if assigned else 1
        buffer += chunk
        while (cut := read_packet(buffer)) is not None:
            command, _, rows, used = cut
            buffer = buffer[used:]
            if command == LOGIN:
                code, name = (c.decode("gbk", "replace") for c in rows[0][:2])
                say(event="login", code=code, name=name)
                time.sleep(args.reply_after)
                conn.sendall(packet(LOGIN, flag=0))
                time.sleep(1)
                conn.sendall(packet(CONTROL, [[struct.pack(">i", 2)]]))
                say(event="control", state=2)
                text = args.text.encode("gbk")
                conn.sendall(packet(ASSIGNMENT, [[assignment_block(args.fid, args.seconds), text]]))
                say(event="assignment", fid=args.fid, seconds=args.seconds, text=args.text)
                assigned = True
            elif command in (PROGRESS_REPORT, RESULT_REPORT):
                say(event=NAMES[command], **report(rows))
                if command == RESULT_REPORT:
                    conn.sendall(packet(QUIT))
                    say(event="quit")
            elif command != HEARTBEAT:
                say(event="other", command=hex(command))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--fid", type=int, default=111)
    parser.add_argument("--text", default="The quick brown fox jumps over the lazy dog.")
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--reply-after", type=float, default=0, help="seconds before the login reply")
    parser.add_argument("--timeout", type=float, default=300)
    args = parser.parse_args()
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind(("127.0.0.1", args.port))
    server.listen(1)
    say(event="listening", port=server.getsockname()[1])
    conn, peer = server.accept()
    say(event="connected", peer=peer[0])
    with conn:
        code = lesson(conn, args)
        try:
            conn.recv(1)  # the client closes when it ends
        except OSError:
            pass
    return code


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Seeds for fuzz_game_handlers from server traffic the end-to-end tests recorded.

    mkdir -p /tmp/frames
    TARNEL_E2E_RECORD=/tmp/frames build/dev/tests/e2e/test_e2e
    python3 fuzz/make_game_seeds.py /tmp/frames/*.frames

A recording (tests/e2e/E2eClient.h) holds every server message one client run received: the pass
it arrived in (4 bytes), its type (1), its body's length (4) and the body, little endian. Each run
is cut at its map checks (44): the server empties the client's awareness list before one, so a
piece replays on the fuzzer's empty start (flags byte 0) with the widths it was written with. A
piece whose map came from the client's cache gets the map data recorded for that map in any run
(one server's maps). The
login messages and the enter-game message stay out; the fuzzer's client is already in the game.
Pieces are kept short and the whole set small.
"""

import argparse
import hashlib
import os
import struct
import sys

MAP_CHECK, MAP_DATA = 44, 45
LEFT_OUT = set(range(1, 13)) | {95}  # login, account and character messages, enter game, identifier
MAX_PASSES = 40  # a second of idle time is enough to let animations and timers run


def read_frames(path):
    with open(path, 'rb') as f:
        data = f.read()
    frames, at = [], 0
    while at + 9 <= len(data):
        tick, kind, length = struct.unpack_from('<IBI', data, at)
        at += 9
        frames.append((tick, kind, data[at:at + length]))
        at += length
    return frames


def map_number(body):
    """The first field of 44 and 45: 10 bits, low bits first."""
    return (body[0] | body[1] << 8) & 0x3FF if len(body) >= 2 else -1


def pieces(frames, maps, max_records, max_bytes):
    piece = None
    for tick, kind, body in frames:
        if kind == MAP_CHECK:
            if piece:
                yield piece
            piece = [(tick, kind, body)]
            continue
        if piece is None or kind in LEFT_OUT:
            continue
        if len(piece) == 1:
            # The map's data comes first whatever its size: without it nothing else replays.
            if kind == MAP_DATA:
                piece.append((tick, kind, body))
                continue
            cached = maps.get(map_number(piece[0][2]))
            if cached is None:
                piece = None  # a map never sent in this run: nothing to replay it on
                continue
            piece.append((tick, MAP_DATA, cached))
        size = sum(len(b) + 4 for _, _, b in piece)
        if len(piece) < max_records and size + len(body) + 4 <= max_bytes:
            piece.append((tick, kind, body))
    if piece:
        yield piece


def seed(piece):
    out = bytearray([0])
    for i, (tick, kind, body) in enumerate(piece):
        passes = piece[i + 1][0] - tick if i + 1 < len(piece) else 5
        out += struct.pack('<BBH', kind, max(0, min(passes, MAX_PASSES)), min(len(body), 0xFFFF))
        out += body[:0xFFFF]
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('recordings', nargs='+')
    parser.add_argument('--out', default=os.path.join(os.path.dirname(__file__), 'seeds', 'fuzz_game_handlers'))
    parser.add_argument('--max-records', type=int, default=200)
    parser.add_argument('--max-bytes', type=int, default=24 * 1024, help='per seed')
    parser.add_argument('--max-total', type=int, default=256 * 1024, help='for the whole set')
    parser.add_argument('--per-run', type=int, default=3, help='pieces kept from one recording')
    args = parser.parse_args()

    os.makedirs(args.out, exist_ok=True)
    recordings = {path: read_frames(path) for path in sorted(args.recordings)}
    maps = {map_number(body): body for frames in recordings.values() for _, kind, body in frames if kind == MAP_DATA}
    seen, total, written, numbers = set(), 0, 0, {}
    for path, frames in recordings.items():
        run = os.path.basename(path).rsplit('.frames', 1)[0]
        suite, _, rest = run.partition('.')
        client = rest.rsplit('-', 2)[1]  # the game folder; the process number only keeps runs apart
        kept = 0
        for piece in pieces(frames, maps, args.max_records, args.max_bytes):
            if kept == args.per_run or len(piece) < 3:
                continue
            data = seed(piece)
            digest = hashlib.sha1(data).hexdigest()
            if digest in seen or total + len(data) > args.max_total:
                continue
            seen.add(digest)
            key = '%s-%s' % (suite, client)
            numbers[key] = numbers.get(key, 0) + 1
            with open(os.path.join(args.out, '%s-%d' % (key, numbers[key])), 'wb') as f:
                f.write(data)
            total += len(data)
            kept += 1
            written += 1
    print('%d seeds, %d bytes, in %s' % (written, total, args.out))
    return 0 if written else 1


if __name__ == '__main__':
    sys.exit(main())

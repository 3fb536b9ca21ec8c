#!/usr/bin/env python3
"""Writes the two practice voucher books into ../CP/ (UTF-8, LF line ends).

Every run gives the same bytes: the amounts come from a fixed-seed xorshift
generator of our own, so no library version can change them.

For each book it writes
  info.txt              one line per book: display name, book name, file prefix,
                        every field ended by a comma
  <prefix>1.txt ... <prefix>5.txt
                        the answers: line n is the amount printed at that item
                        position on page n (100 pages)
  <prefix>book.txt      the printable book, page by page, for learners who have
                        no printed voucher book at hand

Amounts are written the way a learner types them from the page: digits, a point
and always two decimals (1234.50, not 1234.5), no thousands separators.

Usage: python3 make_vouchers.py [OUTPUT_DIR]   (default: ../CP next to this file)
"""

import os
import sys

PAGES = 100
ITEMS = 5

# display name, book name (at most 15 GBK bytes), file prefix, seed,
# smallest and largest number of integer digits
BOOKS = [
    ("传票簿一（基础，一至四位整数）", "传票一", "cp1_", 0x5EED0001, 1, 4),
    ("传票簿二（提高，三至六位整数）", "传票二", "cp2_", 0x5EED0002, 3, 6),
]


class XorShift64:
    """xorshift64* — small, fast and fully specified here."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x >> 12)
        x ^= (x << 25) & 0xFFFFFFFFFFFFFFFF
        x ^= (x >> 27)
        self.state = x
        return (x * 0x2545F4914F6CDD1D) & 0xFFFFFFFFFFFFFFFF

    def below(self, n):
        return (self.next() >> 11) % n


def amount(rng, min_digits, max_digits):
    """An amount with min_digits..max_digits integer digits and two decimals."""
    digits = min_digits + rng.below(max_digits - min_digits + 1)
    low = 0 if digits == 1 else 10 ** (digits - 1)
    whole = low + rng.below(10 ** digits - low)
    # Round sums (x.00, x.50) turn up on real vouchers more often than chance.
    pick = rng.below(10)
    if pick == 0:
        cents = 0
    elif pick == 1:
        cents = 50
    else:
        cents = rng.below(100)
    return "%d.%02d" % (whole, cents)


def write(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("".join(line + "\n" for line in lines))


def make_book(out_dir, name, prefix, seed, min_digits, max_digits):
    rng = XorShift64(seed)
    # pages[p][i]: item i (0-based) of page p (0-based)
    pages = [[amount(rng, min_digits, max_digits) for _ in range(ITEMS)]
             for _ in range(PAGES)]
    for item in range(ITEMS):
        write(os.path.join(out_dir, "%s%d.txt" % (prefix, item + 1)),
              [pages[p][item] for p in range(PAGES)])
    printable = [name, "每页五条，按页码和条号输入金额，输入时不加千位分隔符。", ""]
    for p, page in enumerate(pages):
        printable.append("第%d页" % (p + 1))
        printable += ["  %d条  %s" % (i + 1, a) for i, a in enumerate(page)]
        printable.append("")
    write(os.path.join(out_dir, "%sbook.txt" % prefix), printable)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "CP")
    os.makedirs(out_dir, exist_ok=True)
    info = []
    for display, book, prefix, seed, lo, hi in BOOKS:
        assert len(book.encode("gbk")) <= 15, book
        info.append("%s,%s,%s," % (display, book, prefix))
        make_book(out_dir, display, prefix, seed, lo, hi)
    write(os.path.join(out_dir, "info.txt"), info)
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Checks the authored practice material before it goes into a program folder.

Run from anywhere: python3 check_material.py [MATERIAL_DIR]
Prints one line per problem and exits 1 when there is any, else prints a
summary and exits 0. Checks what the program relies on and a build would not
notice: GBK-safe text, LF-only line ends (the folder build turns them into
CR LF), article lengths, the final line break of line files, word entries and
the voucher books' shape, and that the catalogue's generated drills never
run two lines of their file together.
"""

import glob
import os
import re
import sys

ASCII_OK = set(chr(c) for c in range(32, 127)) | {"\n"}
CHINESE_PUNCT = set("，。！？、：；“”")

problems = []


def problem(path, text):
    problems.append("%s: %s" % (path, text))


def read(path):
    raw = open(path, "rb").read()
    if b"\r" in raw:
        problem(path, "has CR bytes; write LF only")
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        problem(path, "is not UTF-8")
        return ""
    try:
        text.encode("gbk")
    except UnicodeEncodeError as e:
        problem(path, "character %r cannot be written in GBK" % text[e.start])
    if "\t" in text:
        problem(path, "has a tab")
    return text


def lines_of(path, text):
    if not text.endswith("\n"):
        problem(path, "must end with a line break")
        return text.split("\n")
    return text.split("\n")[:-1]


def check_articles(root):
    counts = {}
    for lang in ("english", "chinese"):
        files = sorted(glob.glob(os.path.join(root, "article", lang, "*.txt")))
        counts[lang] = len(files)
        for path in files:
            text = read(path)
            if not 300 <= len(text) <= 1500:
                problem(path, "%d characters, want 300-1500" % len(text))
            if text.endswith("\n"):
                problem(path, "ends with a line break (the learner would have to type it)")
            if "\n\n" in text:
                problem(path, "has an empty line between paragraphs")
            if lang == "english":
                odd = sorted(set(text) - ASCII_OK)
            else:
                odd = sorted(c for c in set(text)
                             if c in ASCII_OK and c != "\n" or
                             (not "\u4e00" <= c <= "\u9fff" and c not in CHINESE_PUNCT and c != "\n"))
            if odd:
                problem(path, "unexpected characters %r" % "".join(odd))
        if counts[lang] < 8:
            problem(os.path.join(root, "article", lang), "%d articles, want at least 8" % counts[lang])
    return counts


def check_long(root):
    for path in glob.glob(os.path.join(root, "long", "*.txt")):
        text = read(path)
        lines_of(path, text)
        # The reading position is stored per cell; a text of double-byte
        # characters only keeps every offset on a character boundary.
        single = sorted(set(c for c in text if c in ASCII_OK and c != "\n"))
        if single:
            problem(path, "single-byte characters %r in a resumable text" % "".join(single))
        if len(text) < 2500:
            problem(path, "only %d characters" % len(text))


def check_line_files(root):
    for path in sorted(glob.glob(os.path.join(root, "keys", "*.txt")) +
                       glob.glob(os.path.join(root, "keypad", "*.txt"))):
        text = read(path)
        odd = sorted(set(text) - ASCII_OK)
        if odd:
            problem(path, "non-ASCII characters %r" % "".join(odd))
        lines = lines_of(path, text)
        if not lines or any(not line for line in lines):
            problem(path, "empty file or empty line")
        if "keypad" in path and not all(re.fullmatch(r"[0-9.+\-*/]+", l) for l in lines):
            problem(path, "keypad lines may hold only digits . + - * /")


def check_sentences(root):
    for path in sorted(glob.glob(os.path.join(root, "sentences", "*.txt"))):
        lines = lines_of(path, read(path))
        if not lines or any(not line.strip() for line in lines):
            problem(path, "empty file or empty line")


def catalogue_sections(path):
    sections, current = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.strip()
        if line.startswith("["):
            current = sections.setdefault(line.strip("[]"), {})
        elif current is not None and "=" in line and not line.startswith(";"):
            key, value = line.split("=", 1)
            current[key.strip()] = value.strip()
    return sections


def check_generated_drills(root):
    """The generator puts 语料分隔符 after every 语料间隔-th drawn line and
    nothing between the others, so with an interval other than 1 (or no
    separator) lines stand right against each other: a line ending in a Latin
    letter, digit or sign then glues onto one starting with one ("wonderful.The",
    "7+845-1"). Free input (对照模式 7) shows no material and is left alone."""
    catalogue = os.path.join(root, "..", "catalogue.ini")
    if not os.path.exists(catalogue):
        return
    for fid, keys in catalogue_sections(catalogue).items():
        if keys.get("语料模式") != "从文件生成" or keys.get("对照模式") == "7":
            continue
        interval = keys.get("语料间隔", "0")
        if keys.get("语料分隔符") and interval == "1":
            continue
        relative = keys.get("语料位置", "").replace("\\", "/")
        if not relative.startswith("material/"):
            continue
        path = os.path.join(root, relative[len("material/"):])
        if not os.path.isfile(path):
            problem(catalogue, "[%s] names %s, which is not there" % (fid, relative))
            continue
        lines = [l for l in lines_of(path, read(path)) if l]
        ends = [l for l in lines if l[-1].isascii() and not l[-1].isspace()]
        starts = [l for l in lines if l[0].isascii() and not l[0].isspace()]
        if ends and starts:
            problem(catalogue, "[%s] 语料间隔 %s runs lines of %s together, e.g. %r" %
                    (fid, interval, relative, ends[0] + starts[0]))


def check_words(root):
    for letter in map(chr, range(ord("A"), ord("Z") + 1)):
        path = os.path.join(root, "word", letter + ".txt")
        if not os.path.exists(path):
            problem(path, "missing")
            continue
        entries = 0
        for line in lines_of(path, read(path)):
            if line.startswith(" "):
                if entries == 0:
                    problem(path, "continuation line before the first word")
                continue
            word, _, meaning = line.partition(" ")
            entries += 1
            # The drill accepts letters, digits and "-" into a box of 15.
            if not re.fullmatch(r"[A-Za-z0-9-]{1,15}", word) or word[0].upper() != letter:
                problem(path, "bad word %r" % word)
            if not meaning.strip():
                problem(path, "word %r has no meaning" % word)
        if entries < 25:
            problem(path, "%d words, want at least 25" % entries)


def check_vouchers(root):
    cp = os.path.join(root, "CP")
    info = os.path.join(cp, "info.txt")
    rows = [l for l in lines_of(info, read(info)) if l.strip()]
    if len(rows) < 2:
        problem(info, "want two books")
    for row in rows:
        fields = row.split(",")
        if len(fields) < 4 or fields[-1] != "":
            problem(info, "line %r needs three comma-ended fields" % row)
            continue
        if len(fields[1].encode("gbk")) > 15:
            problem(info, "book name %r longer than 15 bytes" % fields[1])
        for k in range(1, 6):
            path = os.path.join(cp, "%s%d.txt" % (fields[2], k))
            if not os.path.exists(path):
                problem(path, "missing")
                continue
            answers = lines_of(path, read(path))
            if len(answers) != 100:
                problem(path, "%d pages, want 100" % len(answers))
            for a in answers:
                if not re.fullmatch(r"[0-9]+\.[0-9]{2}", a) or len(a) > 15:
                    problem(path, "bad amount %r" % a)
    return len(rows)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..")
    counts = check_articles(root)
    check_long(root)
    check_line_files(root)
    check_sentences(root)
    check_generated_drills(root)
    check_words(root)
    books = check_vouchers(root)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("material ok: %d English and %d Chinese articles, %d voucher books" %
          (counts["english"], counts["chinese"], books))
    return 0


if __name__ == "__main__":
    sys.exit(main())

#pragma once

#include <string>

#include "foundation/byte_string.h"

namespace quillmoor {

class Random;

// How the practice material of a text exercise is made from its files: lines
// drawn at random, a file read on from a stored position, the range drills'
// files, and the arrangement of the cells (looped to the practice time,
// started at a random paragraph). Texts are GBK bytes; cells as in
// typing/cells.h. Nothing here reads the disk.

// The text of a file as the material sees it: the bytes up to the first NUL.
std::string TextUpToNul(const std::string& bytes);

// The material text of a file's bytes: up to the first NUL, converted from
// UTF-8 when the file is UTF-8 (TextFileToGbk). False when it is neither UTF-8
// nor GBK text; `text` then holds the bytes as they stand.
bool MaterialFileText(const std::string& bytes, std::string* text);

// The separator text of "语料分隔符": "回车" is CR LF, "空格" a space, any
// other value stands as it is.
std::string MaterialSeparator(const std::string& value);

// An article file's title as the article list shows it (GBK): the name
// without ".txt" (any case), its underscores as spaces.
std::string ArticleTitle(const std::string& file_name);

// "从文件生成": lines of `file` (split at CR LF; the text after the last CR LF
// is appended to every drawn line) drawn with `random` until more than 9999
// bytes are drawn (at most 10000 lines), the separator after every
// `interval`-th line (none for 0 or less), and one space at the end. Empty for
// a file without any line.
std::string GenerateFromLines(const std::string& file, const std::string& separator, int interval,
                              Random& random);

// "从文件生成2": `file` read on from `position` mod its length, leading white
// space dropped (*start_offset: where the text starts in the file), the whole file appended
// again while the text is shorter than 10000 bytes. Empty (offset 0) for an
// empty file.
std::string ResumeFromPosition(const std::string& file, int position, int* start_offset);

// The range dialog's material: the file, shuffled in place by 10000 swaps of
// two-byte cells when asked, repeated until it holds at least 10000 bytes.
std::string RangeMaterial(const std::string& file, bool shuffle, Random& random);

// Bytes the first `cells` cells of `material` stand for in the source text (a
// single-byte cell is one byte, any other two), so that a count of typed
// characters can be added to a byte position.
int CellsToBytes(const ByteString& material, int cells);

// The arrangement of material cells. `article` material gets a line-break cell
// between the pieces it is put together from. Without repeat the cells stay as
// they are, or are rotated once to a random paragraph start; with repeat they
// are repeated (or rotated again and again at random starts) until they hold
// (practice_seconds / 60) x 400 cells. Empty material stays empty.
struct Arrangement {
  bool article = false;
  int practice_seconds = 0;
  bool repeat = false;
  bool random_start = false;
};
ByteString ArrangeCells(const ByteString& cells, const Arrangement& how, Random& random);

// The cell behind the k-th line break from the start (k = random mod 100,
// wrapping to 0 when the breaks run out): where a random paragraph begins.
int RandomParagraphStart(const ByteString& cells, Random& random);

}  // namespace quillmoor

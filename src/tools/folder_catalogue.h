#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quillmoor::tool {

// The practice catalogue as authored in content/catalogue.ini, before it goes
// into the SysFunctions and FunctionParams tables. Texts are UTF-8 here (as in
// the source); the database writer converts them.
//
// Source format, one node per section:
//
//   ; comment (also '#')
//   [101]                         the node's FID
//   ParentId = 10                 required except for node 0
//   Name = 基准键位练习             required
//   ShortName = 基准键位            default: Name
//   MainMode = 1                  default 0 (a node that is no practice)
//   SubMode = 0                   default 0
//   Flag = 1                      default: 1 when MainMode is not 0, else 0
//   RootId = 1                    default: the top node of the branch (the
//                                 ancestor whose parent is 0)
//   Param = ...                   default empty
//   Introduction = ...            default empty
//   语料模式 = 从文件生成            every other key is a FunctionParams row
//   语料位置 = material\keys\home.txt
//
// Keys and values are trimmed; a value runs to the end of the line.

struct CatalogueParam {
  std::string name;
  std::string value;
  int line = 0;  // line of the source, for messages
};

struct CatalogueNode {
  int FID = 0;
  int ParentId = 0;
  int RootId = 0;
  std::string Name;
  std::string ShortName;
  int Flag = 0;
  int MainMode = 0;
  int SubMode = 0;
  std::string Param;
  std::string Introduction;
  std::vector<CatalogueParam> params;
  int line = 0;  // line of the section header

  // The value of a parameter, or "" when the node has none.
  std::string ParamValue(std::string_view name) const;
};

struct Catalogue {
  std::vector<CatalogueNode> nodes;  // in source order
};

// Parses the source text. Fills the defaults (ShortName, Flag, RootId) and then
// checks everything that does not need the program folder: field syntax,
// duplicate FIDs and keys, parents that do not exist, the reserved nodes, text
// lengths in GBK bytes and GBK-convertibility, parameter names and values.
// `source_name` prefixes every message ("catalogue.ini:57: ..."). Returns false
// with one message in *error at the first fault.
bool ParseCatalogue(std::string_view utf8_source, std::string_view source_name, Catalogue* catalogue,
                    std::string* error);

// Checks that every material path the parameters name exists below `folder`
// (the assembled program folder) as the parameter's use requires: a file, a
// folder holding files, or a prefix to which the drill appends known names.
// Names must match the files exactly, case included: the program would find a
// name of another case, but an exact catalogue needs no such lookup.
bool CheckCataloguePaths(const Catalogue& catalogue, const std::filesystem::path& folder,
                         std::string_view source_name, std::string* error);

// The UTF-8 file-system path of a program path ('\' separated) below `folder`.
std::filesystem::path ProgramPath(const std::filesystem::path& folder, std::string_view program_path);

}  // namespace quillmoor::tool

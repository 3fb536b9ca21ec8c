#include "tools/skin/skin_builder.h"

#include "tools/skin/skin_art.h"
#include "tools/skin/skin_parts.h"

namespace quillmoor::tool {
namespace {

constexpr int kWindowIconSize = 128;

}  // namespace

bool BuildSkin(const std::filesystem::path& folder, const std::filesystem::path& content_dir,
               std::string* error) {
  if (!skin::EnsureGuiApplication()) {
    if (error != nullptr) *error = "the skin needs a GUI application object to draw with";
    return false;
  }
  skin::Recipe recipe;
  recipe.content = content_dir / "skin";
  std::string reason;
  if (!recipe.palette.Load(recipe.content / "palette.txt", &reason) ||
      !recipe.pos.Load(recipe.content / "positions.txt", &reason)) {
    if (error != nullptr) *error = reason;
    return false;
  }
  skin::SkinWriter out(folder / "Image" / "1024 768");
  skin::DrawChrome(recipe, out);
  bool ok = skin::DrawButtons(recipe, out, &reason);
  if (ok) {
    skin::DrawKeyboards(recipe, out);
    skin::DrawHands(recipe, out);
    ok = skin::DrawRadicals(recipe, out, &reason);
  }
  if (ok) skin::DrawBills(recipe, out);
  if (ok) out.Table("image_pos.txt", recipe.pos.TableText());
  // The program's icon for its windows and about box, as the package installs it.
  if (ok) {
    skin::SkinWriter icon(folder / "Image");
    icon.Bytes("icon.png", skin::IconPng(recipe.palette, kWindowIconSize));
    if (!icon.ok()) {
      ok = false;
      reason = icon.Error();
    }
  }
  if (ok) {
    out.Prune("字根图");
    out.Prune("button");
  }
  if (ok && !out.ok()) {
    ok = false;
    reason = out.Error();
  }
  // A recipe that names a colour or position it does not define is a mistake in
  // the recipe, not something to draw around silently.
  if (ok && !recipe.palette.missing.empty()) {
    ok = false;
    reason = "palette.txt lacks the colour " + recipe.palette.missing.front();
  }
  if (ok && !recipe.pos.missing.empty()) {
    ok = false;
    reason = "positions.txt lacks the position " + recipe.pos.missing.front();
  }
  if (!ok && error != nullptr) *error = reason;
  return ok;
}

}  // namespace quillmoor::tool

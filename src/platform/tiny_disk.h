#pragma once

// For tests of a full disk: a small tmpfs mounted on a folder (mounting needs
// root, as on the project's CI; Mounted() says whether it worked), which a
// filler file fills to the last byte and frees again.
#include <sys/mount.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace quillmoor {

class TinyDisk {
 public:
  // `folder` ends with '/'; `options` as mount takes them ("size=3m").
  TinyDisk(std::string folder, const char* options) : folder_(std::move(folder)) {
    mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options) == 0;
  }
  ~TinyDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  TinyDisk(const TinyDisk&) = delete;
  TinyDisk& operator=(const TinyDisk&) = delete;

  bool Mounted() const { return mounted_; }

  void Fill() {
    std::ofstream filler(folder_ + ".filler", std::ios::binary);
    const std::string block(4096, 'x');
    while (filler.write(block.data(), block.size())) filler.flush();
    // Whatever is left below a block too.
    for (int i = 0; i < 4096 && filler.put('x'); ++i) filler.flush();
  }
  void Free() { std::filesystem::remove(folder_ + ".filler"); }

 private:
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace quillmoor

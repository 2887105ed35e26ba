// gzip for the snapshot answer. Its large end (tables and tombstones) is the same for every
// collaborator until the data changes: it is compressed once, as the closing part of a deflate
// stream; each answer compresses only its small, per-session beginning in front of it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace lan {

class FinSnapshot {
  public:
    explicit FinSnapshot(std::string texte);

    const std::shared_ptr<const std::string>& texte() const { return texte_; }

    // The gzip body of `debut` followed by this end; the end is compressed on first use.
    std::vector<std::shared_ptr<const std::string>> gzip(std::string_view debut);

  private:
    std::shared_ptr<const std::string> texte_;
    std::once_flag compressee_;
    std::shared_ptr<const std::string> deflate_;
    unsigned long crc_ = 0;
};

// Whole gzip of one text (tests and small answers).
std::string gzipComplet(std::string_view texte);

}  // namespace lan

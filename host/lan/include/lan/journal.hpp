// The durable side of the service state: an append-only log of changes beside the state file,
// written by one thread that syncs every change that arrived meanwhile at once (group commit).
// A change costs one log line whatever the size of the state; the whole state is written only
// now and then, as an image that replaces the log.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace lan {

class JournalEtat {
  public:
    // Below this size the log is always cheaper to keep than an image to write. An image holds
    // up the syncs of the changes arriving meanwhile, so it should stay rare under a steady flow
    // of changes; reading back a log of this size at start-up takes well under a second.
    static constexpr std::size_t kJournalMinimal = 8 * 1024 * 1024;

    // `avantSynchro` runs on the writing thread before each sync (tests hold it back).
    explicit JournalEtat(std::function<void()> avantSynchro = {},
                         std::size_t journalMinimal = kJournalMinimal);
    ~JournalEtat();  // writes what is pending, then stops
    JournalEtat(const JournalEtat&) = delete;
    JournalEtat& operator=(const JournalEtat&) = delete;

    // Writes from now on go to this state file and its log; sequence numbers continue after
    // `derniereSequence` (the highest found there). Wait for everything pending first.
    void ouvrir(const std::filesystem::path& fichierEtat, std::uint64_t derniereSequence);
    std::optional<std::filesystem::path> fichierEtat() const;

    // Adds one change; its key "n" is set to the returned sequence number.
    std::uint64_t ajouter(nlohmann::json entree);

    // The whole state as of the last change added, under a sequence number of its own (its key
    // "sequence"): written over the state file, after which the log starts afresh.
    std::uint64_t remplacerParImage(nlohmann::json document);

    // True when the log has grown past the size that makes a new image worth its cost, or a
    // write failed and only an image can make the files whole again.
    bool imageUtile() const;

    // Runs `suite` once every change up to `sequence` is on disk (at once when it already is),
    // on the writing thread: it must only hand work over, never block.
    void quandDurable(std::uint64_t sequence, std::function<void()> suite);
    void attendre(std::uint64_t sequence);
    std::uint64_t derniereSequence() const;

    // Drops the waiting continuations (the network side stops and cannot send anymore).
    void abandonnerAttentes();

  private:
    void ecrire();

    std::function<void()> avantSynchro_;
    const std::size_t journalMinimal_;
    mutable std::mutex verrou_;
    std::condition_variable travail_;
    std::condition_variable durable_;
    std::optional<std::filesystem::path> fichier_;
    std::uint64_t sequence_ = 0;
    std::uint64_t sequenceDurable_ = 0;
    std::string lignes_;
    std::optional<std::string> image_;
    bool imageRequise_ = true;
    std::size_t octetsJournal_ = 0;
    std::size_t tailleImage_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> attentes_;
    bool arret_ = false;
    std::thread fil_;
};

// The log's entries in order; reading stops at the first line that is not a JSON object (the
// end of a write the machine did not finish).
std::vector<nlohmann::json> lireJournal(const std::filesystem::path& chemin);

// The log beside a state file.
std::filesystem::path cheminJournal(const std::filesystem::path& fichierEtat);

}  // namespace lan

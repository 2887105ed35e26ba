// The durable side of the service state: an append-only log of changes beside the state file,
// written by one thread that syncs every change that arrived meanwhile at once (group commit).
// A change costs one log line whatever the size of the state. Now and then the whole state is
// written as an image by a second thread, while the changes go on to a new log file: commits
// never wait for an image, and the older logs are removed once the image is on disk.
//
// Files: the image `wifi_state.json` (its key "sequence" is the last change it holds) and the
// logs `wifi_state.journal.{n}`, numbered in writing order (`wifi_state.journal` counts as 0).
// Reading back takes the image, then every log's entries numbered after it.
//
// A change is acknowledged only once it is on disk. When a write or a sync fails, that round's
// changes and every later one not yet written fail (their lines are cut off the log again), and
// the log refuses changes until a whole image has been written: the owner of the state undoes
// the failed changes, then writes images until one succeeds (the disk has room again).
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

#include "lan/fichier_etat.hpp"

namespace lan {

// Where an image stands, for tests that stop the process there.
enum class PhaseImage { Ecriture, Retrait };

// The number of a change the log refused (it is in error): never on disk.
inline constexpr std::uint64_t kRefusee = UINT64_MAX;

class JournalEtat {
  public:
    // Below this size the log is always cheaper to keep than an image to write; reading back a
    // log of this size at start-up takes well under a second.
    static constexpr std::size_t kJournalMinimal = 8 * 1024 * 1024;

    // `avantSynchro` runs on the writing thread before each sync; `pendantImage` on the image
    // thread before the image is written and before the older logs are removed (tests hold
    // them back).
    // `surEchec` runs on the writing thread when a round failed: it must only hand work over.
    // The failed changes are answered once `echecTraite` says they were undone.
    explicit JournalEtat(std::function<void()> avantSynchro = {},
                         std::size_t journalMinimal = kJournalMinimal,
                         std::function<void(PhaseImage)> pendantImage = {},
                         EcrivainFichiers ecrivain = {}, std::function<void()> surEchec = {});
    ~JournalEtat();  // writes what is pending, then stops
    JournalEtat(const JournalEtat&) = delete;
    JournalEtat& operator=(const JournalEtat&) = delete;

    // Writes from now on go to this state file and a new log beside it; sequence numbers continue
    // after `derniereSequence` (the highest found there). Wait for everything pending first.
    void ouvrir(const std::filesystem::path& fichierEtat, std::uint64_t derniereSequence);
    std::optional<std::filesystem::path> fichierEtat() const;

    // Adds one change; its key "n" is set to the returned sequence number. `kRefusee` while the
    // log is in error: the change is not written.
    std::uint64_t ajouter(nlohmann::json entree);

    // The whole state as of the last change added: `texte` makes it (out of every lock, on the
    // image thread) given the image's sequence number. Later changes go to a new log. Gives a
    // number for `attendreImage`.
    std::uint64_t remplacerParImage(std::function<std::string(std::uint64_t sequence)> texte);
    // Returns once that image is written (or failed) and the logs it covers are removed.
    void attendreImage(std::uint64_t image);

    // True when the log has grown past the size that makes a new image worth its cost, or a
    // write failed and only an image can make the files whole again; false while an image is
    // being written.
    bool imageUtile() const;

    // Runs `suite` once the change `sequence` is on disk (true) or failed (false), at once when
    // that is known, else on the writing thread: it must only hand work over, never block.
    void quandDurable(std::uint64_t sequence, std::function<void(bool ecrit)> suite);
    // Returns once the change is on disk (true) or failed (false).
    bool attendre(std::uint64_t sequence);
    // Returns once the change's round is over, written or failed, without waiting for a failure
    // to be undone (which needs the state's lock its caller may hold).
    void attendreFinDeTour(std::uint64_t sequence);
    std::uint64_t derniereSequence() const;

    // A write failed and no image has been written since: changes are refused.
    bool enErreur() const;
    // The change failed to reach the disk, or is on it (known only once its round is over).
    bool echouee(std::uint64_t sequence) const;
    bool ecrite(std::uint64_t sequence) const;
    // Every change up to this number is on disk (those that failed were undone before any later
    // one could be written).
    std::uint64_t ecritesJusqua() const;
    // The changes of the last failure are undone: their waiters learn they failed.
    void echecTraite();

    // Drops the waiting continuations (the network side stops and cannot send anymore).
    void abandonnerAttentes();

  private:
    struct Image {
        std::uint64_t numero = 0;
        std::uint64_t sequence = 0;
        std::uint64_t generation = 0;  // the first log it does not cover
        std::filesystem::path fichier;
        std::function<std::string(std::uint64_t)> texte;
        std::size_t echecsAvant = 0;  // failures known when it was asked for
    };

    void ecrire();
    void ecrireImages();
    // With `verrou_` held: the round's changes and every later one fail.
    void echouer();
    void resoudreAttentes();
    bool echoueeSansVerrou(std::uint64_t sequence) const;
    bool traitee(std::uint64_t sequence) const;

    std::function<void()> avantSynchro_;
    const std::size_t journalMinimal_;
    std::function<void(PhaseImage)> pendantImage_;
    EcrivainFichiers ecrivain_;
    std::function<void()> surEchec_;
    mutable std::mutex verrou_;
    std::condition_variable travail_;
    std::condition_variable durable_;
    std::condition_variable travailImage_;
    std::condition_variable imageFaite_;
    std::optional<std::filesystem::path> fichier_;
    std::uint64_t sequence_ = 0;
    std::uint64_t sequenceDurable_ = 0;
    std::uint64_t sequenceTraitee_ = 0;  // on disk or failed
    // Numbers that failed, as ranges (first, last), in order.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> echecs_;
    bool enErreur_ = false;
    std::uint64_t generation_ = 1;
    // Lines to write, by log, in order.
    std::vector<std::pair<std::uint64_t, std::string>> lignes_;
    std::optional<Image> image_;  // waiting for the image thread
    bool imageEnCours_ = false;
    std::uint64_t images_ = 0;  // images asked for
    std::uint64_t imagesFaites_ = 0;
    bool imageRequise_ = true;
    std::size_t octetsJournal_ = 0;
    std::size_t tailleImage_ = 0;
    std::vector<std::pair<std::uint64_t, std::function<void(bool)>>> attentes_;
    bool arret_ = false;
    std::thread fil_;
    std::thread filImage_;
};

// The logs beside a state file, in writing order, with their numbers.
std::vector<std::pair<std::uint64_t, std::filesystem::path>> journaux(
    const std::filesystem::path& fichierEtat);

// The entries of every log beside a state file, in writing order; each log's reading stops at
// its first line that is not a JSON object (the end of a write the machine did not finish).
std::vector<nlohmann::json> lireJournaux(const std::filesystem::path& fichierEtat);

// One log's entries, read the same way.
std::vector<nlohmann::json> lireJournal(const std::filesystem::path& chemin);

// The log numbered `generation` beside a state file.
std::filesystem::path cheminJournal(const std::filesystem::path& fichierEtat,
                                    std::uint64_t generation);

}  // namespace lan

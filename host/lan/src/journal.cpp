#include "lan/journal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <utility>

#include "lan/fichier_etat.hpp"
#include "lan/reponse.hpp"

namespace lan {

std::filesystem::path cheminJournal(const std::filesystem::path& fichierEtat) {
    auto chemin = fichierEtat;
    chemin.replace_extension(".journal");
    return chemin;
}

std::vector<nlohmann::json> lireJournal(const std::filesystem::path& chemin) {
    std::vector<nlohmann::json> entrees;
    std::ifstream entree(chemin, std::ios::binary);
    std::string ligne;
    while (std::getline(entree, ligne)) {
        auto valeur = nlohmann::json::parse(ligne, nullptr, /*allow_exceptions=*/false);
        if (!valeur.is_object()) break;
        entrees.push_back(std::move(valeur));
    }
    return entrees;
}

JournalEtat::JournalEtat(std::function<void()> avantSynchro, std::size_t journalMinimal)
    : avantSynchro_(std::move(avantSynchro)),
      journalMinimal_(journalMinimal),
      fil_([this] { ecrire(); }) {}

JournalEtat::~JournalEtat() {
    {
        const std::lock_guard garde(verrou_);
        arret_ = true;
    }
    travail_.notify_one();
    fil_.join();
}

void JournalEtat::ouvrir(const std::filesystem::path& fichierEtat, std::uint64_t derniereSequence) {
    const std::lock_guard garde(verrou_);
    fichier_ = fichierEtat;
    sequence_ = std::max(sequence_, derniereSequence);
    sequenceDurable_ = std::max(sequenceDurable_, derniereSequence);
    // The first write there is a whole image: it folds in the log just read back.
    imageRequise_ = true;
}

std::optional<std::filesystem::path> JournalEtat::fichierEtat() const {
    const std::lock_guard garde(verrou_);
    return fichier_;
}

std::uint64_t JournalEtat::ajouter(nlohmann::json entree) {
    std::unique_lock garde(verrou_);
    entree["n"] = ++sequence_;
    const std::size_t avant = lignes_.size();
    lignes_ += ecrireJson(entree);
    lignes_ += '\n';
    octetsJournal_ += lignes_.size() - avant;
    const std::uint64_t sequence = sequence_;
    garde.unlock();
    travail_.notify_one();
    return sequence;
}

std::uint64_t JournalEtat::remplacerParImage(nlohmann::json document) {
    std::unique_lock garde(verrou_);
    const std::uint64_t sequence = ++sequence_;
    document["sequence"] = sequence;
    image_ = ecrireJson(document);
    tailleImage_ = image_->size();
    octetsJournal_ = 0;
    imageRequise_ = false;
    garde.unlock();
    travail_.notify_one();
    return sequence;
}

bool JournalEtat::imageUtile() const {
    const std::lock_guard garde(verrou_);
    return imageRequise_ || octetsJournal_ > std::max(journalMinimal_, 2 * tailleImage_);
}

void JournalEtat::quandDurable(std::uint64_t sequence, std::function<void()> suite) {
    {
        const std::lock_guard garde(verrou_);
        if (sequence > sequenceDurable_) {
            attentes_.emplace_back(sequence, std::move(suite));
            return;
        }
    }
    suite();
}

void JournalEtat::attendre(std::uint64_t sequence) {
    std::unique_lock garde(verrou_);
    durable_.wait(garde, [&] { return sequenceDurable_ >= sequence; });
}

std::uint64_t JournalEtat::derniereSequence() const {
    const std::lock_guard garde(verrou_);
    return sequence_;
}

void JournalEtat::abandonnerAttentes() {
    const std::lock_guard garde(verrou_);
    attentes_.clear();
}

// One round: the image if there is one, then every line added meanwhile, then one sync.
void JournalEtat::ecrire() {
    int fd = -1;
    std::filesystem::path cheminFd;
    std::unique_lock garde(verrou_);
    while (true) {
        travail_.wait(garde, [&] { return arret_ || !lignes_.empty() || image_.has_value(); });
        if (lignes_.empty() && !image_) break;  // stopping, nothing left
        auto image = std::exchange(image_, std::nullopt);
        const std::string lignes = std::exchange(lignes_, {});
        const std::uint64_t jusqua = sequence_;
        const auto fichier = fichier_;
        garde.unlock();

        bool ok = fichier.has_value();
        if (fichier) {
            const auto journal = cheminJournal(*fichier);
            if (fd >= 0 && cheminFd != journal) {
                ::close(fd);
                fd = -1;
            }
            if (fd < 0) {
                std::error_code ignoree;
                std::filesystem::create_directories(journal.parent_path(), ignoree);
                const bool existait = std::filesystem::exists(journal, ignoree);
                fd = ::open(journal.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
                cheminFd = journal;
                // A new file's name must be on disk too before its lines count as written.
                if (fd >= 0 && !existait) synchroniserDossier(journal.parent_path());
            }
            ok = fd >= 0;
            // The image covers every line written so far: the log restarts empty after it.
            // Lines of this round are written anyway; reading back skips those it covers.
            if (ok && image)
                ok = ecrireFichierAtomique(*fichier, *image) && ::ftruncate(fd, 0) == 0;
            if (fd >= 0 && !lignes.empty()) {
                ok = ecrireTout(fd, lignes) && ok;
                if (avantSynchro_) avantSynchro_();
                ok = ::fdatasync(fd) == 0 && ok;
            }
        }

        garde.lock();
        // A failed write never holds an answer back (the change is in memory and reaches the
        // owner's page with the next pull); the next change writes a whole image instead.
        if (!ok) imageRequise_ = true;
        sequenceDurable_ = std::max(sequenceDurable_, jusqua);
        auto fin = std::stable_partition(attentes_.begin(), attentes_.end(),
                                         [&](const auto& a) { return a.first > sequenceDurable_; });
        for (auto it = fin; it != attentes_.end(); ++it) it->second();
        attentes_.erase(fin, attentes_.end());
        durable_.notify_all();
    }
    if (fd >= 0) ::close(fd);
}

}  // namespace lan

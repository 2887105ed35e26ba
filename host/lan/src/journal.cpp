#include "lan/journal.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <utility>

#include "lan/fichier_etat.hpp"
#include "lan/plateforme.hpp"
#include "lan/reponse.hpp"

namespace lan {

std::filesystem::path cheminJournal(const std::filesystem::path& fichierEtat,
                                    std::uint64_t generation) {
    auto chemin = fichierEtat;
    chemin.replace_extension(".journal");
    if (generation > 0) {
        chemin += ".";
        chemin += std::to_string(generation);
    }
    return chemin;
}

std::vector<std::pair<std::uint64_t, std::filesystem::path>> journaux(
    const std::filesystem::path& fichierEtat) {
    std::vector<std::pair<std::uint64_t, std::filesystem::path>> trouves;
    const std::string base = cheminJournal(fichierEtat, 0).filename().string();
    std::error_code erreur;
    for (std::filesystem::directory_iterator it(fichierEtat.parent_path(), erreur), fin;
         !erreur && it != fin; it.increment(erreur)) {
        const std::string nom = it->path().filename().string();
        if (nom == base) {
            trouves.emplace_back(0, it->path());
            continue;
        }
        if (nom.size() <= base.size() + 1 || !nom.starts_with(base) || nom[base.size()] != '.') {
            continue;
        }
        const std::string_view numero = std::string_view(nom).substr(base.size() + 1);
        std::uint64_t n = 0;
        const auto [bout, ec] = std::from_chars(numero.data(), numero.data() + numero.size(), n);
        if (ec == std::errc() && bout == numero.data() + numero.size() && n > 0) {
            trouves.emplace_back(n, it->path());
        }
    }
    std::sort(trouves.begin(), trouves.end());
    return trouves;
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

std::vector<nlohmann::json> lireJournaux(const std::filesystem::path& fichierEtat) {
    std::vector<nlohmann::json> entrees;
    for (const auto& [n, chemin] : journaux(fichierEtat)) {
        auto lues = lireJournal(chemin);
        entrees.insert(entrees.end(), std::make_move_iterator(lues.begin()),
                       std::make_move_iterator(lues.end()));
    }
    return entrees;
}

namespace {

// Opens a log for appending; a new file's name is made durable before its lines count.
int ouvrirJournal(const std::filesystem::path& chemin) {
    std::error_code ignoree;
    std::filesystem::create_directories(chemin.parent_path(), ignoree);
    const bool existait = std::filesystem::exists(chemin, ignoree);
    const int fd = plateforme::ouvrirAjout(chemin);
    if (fd >= 0 && !existait && !synchroniserDossier(chemin.parent_path())) {
        plateforme::fermer(fd);
        return -1;
    }
    return fd;
}

}  // namespace

JournalEtat::JournalEtat(std::function<void()> avantSynchro, std::size_t journalMinimal,
                         std::function<void(PhaseImage)> pendantImage)
    : avantSynchro_(std::move(avantSynchro)),
      journalMinimal_(journalMinimal),
      pendantImage_(std::move(pendantImage)),
      fil_([this] { ecrire(); }),
      filImage_([this] { ecrireImages(); }) {}

JournalEtat::~JournalEtat() {
    {
        const std::lock_guard garde(verrou_);
        arret_ = true;
    }
    travail_.notify_one();
    travailImage_.notify_one();
    fil_.join();
    filImage_.join();
}

void JournalEtat::ouvrir(const std::filesystem::path& fichierEtat, std::uint64_t derniereSequence) {
    std::uint64_t plusRecent = 0;
    for (const auto& [n, chemin] : journaux(fichierEtat)) plusRecent = std::max(plusRecent, n);
    const std::lock_guard garde(verrou_);
    fichier_ = fichierEtat;
    sequence_ = std::max(sequence_, derniereSequence);
    sequenceDurable_ = std::max(sequenceDurable_, derniereSequence);
    // Never append after what an earlier run left: its last line may be torn.
    generation_ = std::max(generation_, plusRecent + 1);
    // The first image there folds in the logs just read back.
    imageRequise_ = true;
}

std::optional<std::filesystem::path> JournalEtat::fichierEtat() const {
    const std::lock_guard garde(verrou_);
    return fichier_;
}

std::uint64_t JournalEtat::ajouter(nlohmann::json entree) {
    std::unique_lock garde(verrou_);
    entree["n"] = ++sequence_;
    if (lignes_.empty() || lignes_.back().first != generation_)
        lignes_.emplace_back(generation_, "");
    std::string& lignes = lignes_.back().second;
    const std::size_t avant = lignes.size();
    lignes += ecrireJson(entree);
    lignes += '\n';
    octetsJournal_ += lignes.size() - avant;
    const std::uint64_t sequence = sequence_;
    garde.unlock();
    travail_.notify_one();
    return sequence;
}

std::uint64_t JournalEtat::remplacerParImage(
    std::function<std::string(std::uint64_t sequence)> texte) {
    std::unique_lock garde(verrou_);
    if (!fichier_) return 0;
    // A waiting image not yet started is replaced: this one holds more.
    image_ = Image{++images_, sequence_, ++generation_, *fichier_, std::move(texte)};
    imageEnCours_ = true;
    octetsJournal_ = 0;
    imageRequise_ = false;
    const std::uint64_t numero = images_;
    garde.unlock();
    travailImage_.notify_one();
    return numero;
}

void JournalEtat::attendreImage(std::uint64_t image) {
    std::unique_lock garde(verrou_);
    imageFaite_.wait(garde, [&] { return imagesFaites_ >= image; });
}

bool JournalEtat::imageUtile() const {
    const std::lock_guard garde(verrou_);
    if (imageEnCours_) return false;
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

// One round: every line added meanwhile, log after log, then one sync (one per log when the
// round spans two, so that a log's lines are on disk before any of the next one's).
void JournalEtat::ecrire() {
    int fd = -1;
    std::filesystem::path cheminFd;
    std::unique_lock garde(verrou_);
    while (true) {
        travail_.wait(garde, [&] { return arret_ || !lignes_.empty(); });
        if (lignes_.empty()) break;  // stopping, nothing left
        const auto morceaux = std::exchange(lignes_, {});
        const std::uint64_t jusqua = sequence_;
        const auto fichier = fichier_;
        garde.unlock();

        bool ok = fichier.has_value();
        for (std::size_t i = 0; fichier && i < morceaux.size(); ++i) {
            const auto chemin = cheminJournal(*fichier, morceaux[i].first);
            if (fd >= 0 && cheminFd != chemin) {
                plateforme::fermer(fd);
                fd = -1;
            }
            if (fd < 0) {
                fd = ouvrirJournal(chemin);
                cheminFd = chemin;
            }
            if (fd < 0) {
                ok = false;
                continue;
            }
            ok = ecrireTout(fd, morceaux[i].second) && ok;
            if (i + 1 == morceaux.size() && avantSynchro_) avantSynchro_();
            ok = plateforme::synchroniserDonnees(fd) && ok;
        }

        garde.lock();
        // A failed write never holds an answer back (the change is in memory and reaches the
        // owner's page with the next pull); the next change asks for a whole image instead.
        if (!ok) imageRequise_ = true;
        sequenceDurable_ = std::max(sequenceDurable_, jusqua);
        auto fin = std::stable_partition(attentes_.begin(), attentes_.end(),
                                         [&](const auto& a) { return a.first > sequenceDurable_; });
        for (auto it = fin; it != attentes_.end(); ++it) it->second();
        attentes_.erase(fin, attentes_.end());
        durable_.notify_all();
    }
    if (fd >= 0) plateforme::fermer(fd);
}

// One image at a time, out of every lock: made, written over the state file, then the logs it
// covers are removed. A stop at any point leaves either the old image with every log, or the
// new one with logs whose entries it already holds (skipped by their numbers) and the newer ones.
void JournalEtat::ecrireImages() {
    std::unique_lock garde(verrou_);
    while (true) {
        travailImage_.wait(garde, [&] { return arret_ || image_.has_value(); });
        if (!image_) break;  // stopping, nothing left
        Image image = std::move(*image_);
        image_.reset();
        garde.unlock();

        if (pendantImage_) pendantImage_(PhaseImage::Ecriture);
        const std::string texte = image.texte(image.sequence);
        const bool ok = ecrireFichierAtomique(image.fichier, texte);
        if (ok) {
            if (pendantImage_) pendantImage_(PhaseImage::Retrait);
            for (const auto& [n, chemin] : journaux(image.fichier)) {
                std::error_code ignoree;  // a log left behind is read again, its entries skipped
                if (n < image.generation) std::filesystem::remove(chemin, ignoree);
            }
        }

        garde.lock();
        if (ok) {
            tailleImage_ = texte.size();
        } else {
            imageRequise_ = true;
        }
        imageEnCours_ = image_.has_value();
        imagesFaites_ = std::max(imagesFaites_, image.numero);
        imageFaite_.notify_all();
    }
}

}  // namespace lan

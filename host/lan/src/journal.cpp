#include "lan/journal.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <utility>

#include "lan/fichier_etat.hpp"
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
    const int fd = ::open(chemin.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && !existait && !synchroniserDossier(chemin.parent_path())) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

JournalEtat::JournalEtat(std::function<void()> avantSynchro, std::size_t journalMinimal,
                         std::function<void(PhaseImage)> pendantImage, EcrivainFichiers ecrivain,
                         std::function<void()> surEchec)
    : avantSynchro_(std::move(avantSynchro)),
      journalMinimal_(journalMinimal),
      pendantImage_(std::move(pendantImage)),
      ecrivain_(std::move(ecrivain)),
      surEchec_(std::move(surEchec)),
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
    sequenceTraitee_ = std::max(sequenceTraitee_, derniereSequence);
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
    if (enErreur_) return kRefusee;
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
    image_ =
        Image{++images_, sequence_, ++generation_, *fichier_, std::move(texte), echecs_.size()};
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
    if (imageEnCours_ || enErreur_) return false;
    return imageRequise_ || octetsJournal_ > std::max(journalMinimal_, 2 * tailleImage_);
}

bool JournalEtat::echoueeSansVerrou(std::uint64_t sequence) const {
    if (sequence == kRefusee) return true;
    return std::any_of(echecs_.begin(), echecs_.end(), [&](const auto& plage) {
        return plage.first <= sequence && sequence <= plage.second;
    });
}

bool JournalEtat::traitee(std::uint64_t sequence) const {
    return sequence == kRefusee || sequence <= sequenceTraitee_;
}

void JournalEtat::quandDurable(std::uint64_t sequence, std::function<void(bool)> suite) {
    bool ecrit = false;
    {
        const std::lock_guard garde(verrou_);
        if (!traitee(sequence)) {
            attentes_.emplace_back(sequence, std::move(suite));
            return;
        }
        ecrit = !echoueeSansVerrou(sequence);
    }
    suite(ecrit);
}

bool JournalEtat::attendre(std::uint64_t sequence) {
    std::unique_lock garde(verrou_);
    durable_.wait(garde, [&] { return traitee(sequence); });
    return !echoueeSansVerrou(sequence);
}

void JournalEtat::attendreFinDeTour(std::uint64_t sequence) {
    std::unique_lock garde(verrou_);
    durable_.wait(garde, [&] { return traitee(sequence) || echoueeSansVerrou(sequence); });
}

bool JournalEtat::enErreur() const {
    const std::lock_guard garde(verrou_);
    return enErreur_;
}

bool JournalEtat::echouee(std::uint64_t sequence) const {
    const std::lock_guard garde(verrou_);
    return sequence <= sequence_ && echoueeSansVerrou(sequence);
}

void JournalEtat::echecTraite() {
    const std::lock_guard garde(verrou_);
    sequenceTraitee_ = std::max(sequenceTraitee_, sequence_);
    resoudreAttentes();
}

void JournalEtat::resoudreAttentes() {
    auto fin = std::stable_partition(attentes_.begin(), attentes_.end(),
                                     [&](const auto& a) { return !traitee(a.first); });
    for (auto it = fin; it != attentes_.end(); ++it) it->second(!echoueeSansVerrou(it->first));
    attentes_.erase(fin, attentes_.end());
    durable_.notify_all();
}

std::uint64_t JournalEtat::ecritesJusqua() const {
    const std::lock_guard garde(verrou_);
    return sequenceDurable_;
}

bool JournalEtat::ecrite(std::uint64_t sequence) const {
    const std::lock_guard garde(verrou_);
    return traitee(sequence) && !echoueeSansVerrou(sequence);
}

void JournalEtat::echouer() {
    // Everything numbered after the last change on disk: this round and what came meanwhile.
    if (sequence_ > sequenceDurable_) echecs_.emplace_back(sequenceDurable_ + 1, sequence_);
    lignes_.clear();
    enErreur_ = true;
    imageRequise_ = true;
    // Never append after a line that may be torn.
    ++generation_;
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
        // Where each log stood before this round, to cut a failed round off again.
        std::vector<std::pair<std::filesystem::path, off_t>> avant;
        for (std::size_t i = 0; ok && i < morceaux.size(); ++i) {
            const auto chemin = cheminJournal(*fichier, morceaux[i].first);
            if (fd >= 0 && cheminFd != chemin) {
                ::close(fd);
                fd = -1;
            }
            if (fd < 0) {
                fd = ouvrirJournal(chemin);
                cheminFd = chemin;
            }
            struct stat etat {};
            if (fd < 0 || ::fstat(fd, &etat) != 0) {
                ok = false;
                break;
            }
            avant.emplace_back(chemin, etat.st_size);
            ok = ecrivain_.ecrire(fd, morceaux[i].second);
            if (i + 1 == morceaux.size() && avantSynchro_) avantSynchro_();
            ok = ok && ecrivain_.synchroniser(fd);
        }
        if (!ok) {
            // Lines not known to be on disk must not replay after a restart: their changes are
            // answered as failed and undone.
            if (fd >= 0) ::close(fd);
            fd = -1;
            for (const auto& [chemin, taille] : avant) {
                if (::truncate(chemin.c_str(), taille) == 0) {
                    const int f = ::open(chemin.c_str(), O_WRONLY | O_CLOEXEC);
                    if (f >= 0) {
                        ::fdatasync(f);  // best effort: the image that ends the error covers it
                        ::close(f);
                    }
                }
            }
        }

        garde.lock();
        if (ok) {
            sequenceDurable_ = std::max(sequenceDurable_, jusqua);
            sequenceTraitee_ = std::max(sequenceTraitee_, jusqua);
        } else {
            echouer();
            // Answered once undone, so that a resend never meets the change still in memory.
            if (!surEchec_) sequenceTraitee_ = sequence_;
        }
        resoudreAttentes();
        if (!ok && surEchec_) surEchec_();
    }
    if (fd >= 0) ::close(fd);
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

        // An image holds the changes made up to its number: it waits for them to be on disk, and
        // is dropped when one of them failed after it was asked for (it holds an undone change).
        durable_.wait(garde, [&] { return traitee(image.sequence); });
        bool valable = true;
        for (std::size_t i = image.echecsAvant; i < echecs_.size(); ++i) {
            if (echecs_[i].first <= image.sequence) valable = false;
        }
        if (!valable) {
            imageRequise_ = true;
            imageEnCours_ = image_.has_value();
            imagesFaites_ = std::max(imagesFaites_, image.numero);
            imageFaite_.notify_all();
            continue;
        }
        garde.unlock();

        if (pendantImage_) pendantImage_(PhaseImage::Ecriture);
        const std::string texte = image.texte(image.sequence);
        const bool ok = ecrireFichierAtomique(image.fichier, texte, ecrivain_);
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
            // The whole state is on disk again: changes are taken again.
            if (image.echecsAvant == echecs_.size()) enErreur_ = false;
        } else {
            imageRequise_ = true;
        }
        imageEnCours_ = image_.has_value();
        imagesFaites_ = std::max(imagesFaites_, image.numero);
        imageFaite_.notify_all();
    }
}

}  // namespace lan

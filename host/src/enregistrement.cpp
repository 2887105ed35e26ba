/*
 * Saves bytes by writing them to a temporary file next to the target, then renaming it over the
 * target. One-call saves narrow down from Base64 to raw bytes to a reader, and end in one open,
 * write, finish sequence on a FichierEnCours. Saves spread over several calls keep that object in
 * a map under a random identifier; each call takes it out, works on it, then gives it back or
 * drops the entry. The mutex covers the map and its usage counter, while disk writes run outside
 * it. Destroying an unfinished FichierEnCours deletes its temporary file, so the error paths only
 * have to return.
 */
#include "enregistrement.hpp"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <vector>

#include "base64.hpp"
#include "nom_fichier.hpp"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ferrolia {

namespace {

std::string messageErrno(int code) {
    return std::generic_category().message(code);
}

// Large enough that writing costs a few system calls per megabyte, small enough to stay in cache.
constexpr std::size_t TAILLE_TAMPON = std::size_t{1} << 20;

std::string texteEcriture(const std::string& erreur) {
    return "Écriture fichier impossible : " + erreur;
}

// The path as UTF-8 text, which the page and ShellExecuteW's caller read (on Windows, string()
// would give the ANSI code page and lose a user name outside it).
std::string texteChemin(const std::filesystem::path& chemin) {
    const std::u8string texte = chemin.u8string();
    // char8_t and char are distinct types, so the UTF-8 bytes are copied one by one into a plain
    // string.
    return {texte.begin(), texte.end()};
}

}  // namespace

// unique_ptr calls this only for a non-null stream. The result of fclose is lost here, which is
// why terminer closes the stream itself.
void FichierEnCours::FermerFichier::operator()(std::FILE* f) const {
    std::fclose(f);
}

std::variant<FichierEnCours, std::string> FichierEnCours::ouvrir(const std::filesystem::path& base,
                                                               std::string_view dossierApp,
                                                               std::string_view nomFichier) {
    const std::filesystem::path repertoire =
        base / nettoyerNom(dossierApp, DOSSIER_PAR_DEFAUT);
    std::error_code ec;
    // An existing folder is not an error: create_directories then returns false with ec clear, so
    // ec is tested and not the return value.
    std::filesystem::create_directories(repertoire, ec);
    if (ec) return "Création dossier impossible : " + ec.message();

    FichierEnCours fichier;
    fichier.cible_ = repertoire / nettoyerNom(nomFichier, FICHIER_PAR_DEFAUT);
    std::random_device alea;
    fichier.temporaire_ = fichier.cible_;
    // += adds to the file name without a separator: "a.pdf" becomes "a.pdf.partiel-123" in the
    // same folder, so the final rename stays within one folder. The random number keeps two saves
    // of the same name from sharing a temporary file.
    fichier.temporaire_ += ".partiel-" + std::to_string(alea());
#ifdef _WIN32
    fichier.flux_.reset(::_wfopen(fichier.temporaire_.c_str(), L"wb"));  // wide: any user name
#else
    fichier.flux_.reset(std::fopen(fichier.temporaire_.c_str(), "wb"));
#endif
    if (!fichier.flux_) return texteEcriture(messageErrno(errno));
    // The object is moved into the variant. The move constructor empties the source's temporaire_,
    // so the destructor of this local does not delete the file just created.
    return fichier;
}

// An empty temporaire_ means the file was put in place or the object was moved from. Otherwise the
// stream is closed before the removal, since Windows does not delete a file the C runtime still
// holds open.
FichierEnCours::~FichierEnCours() {
    if (temporaire_.empty()) return;
    flux_.reset();
    std::error_code ec;
    std::filesystem::remove(temporaire_, ec);  // best effort: the reported error is the write's
}

// The reader's answer has three meanings: nullopt is a failed read, 0 the end, any other value the
// number of bytes placed in the buffer. With a reader that fills the buffer, 2.5 MiB takes writes
// of 1, 1 and 0.5 MiB, then a 0 ends the loop. The stream stays open, so a later call continues
// where this one stopped.
std::optional<std::string> FichierEnCours::ecrire(const LectureOctets& lire) {
    std::vector<char> tampon(TAILLE_TAMPON);
    for (;;) {
        const std::optional<std::size_t> lus = lire(tampon.data(), tampon.size());
        if (!lus) return texteEcriture(texteContenuInterrompu());
        if (*lus == 0) return std::nullopt;
        if (std::fwrite(tampon.data(), 1, *lus, flux_.get()) != *lus)
            return texteEcriture(messageErrno(errno));
    }
}

// The order matters: fflush hands the C buffer to the system, the sync pushes it to disk, and only
// then may the rename replace the old file. The first error is kept and skips the sync, but the
// stream is closed in every case. To be called once, as the stream is gone afterwards.
ResultatCommande FichierEnCours::terminer() {
    std::string erreur;
    if (std::fflush(flux_.get()) != 0) erreur = messageErrno(errno);
#ifdef _WIN32
    if (erreur.empty() && ::_commit(::_fileno(flux_.get())) != 0) erreur = messageErrno(errno);
#else
    if (erreur.empty() && ::fsync(::fileno(flux_.get())) != 0) erreur = messageErrno(errno);
#endif
    // release() gives up ownership first, so the deleter cannot close the same stream a second
    // time.
    if (std::fclose(flux_.release()) != 0 && erreur.empty()) erreur = messageErrno(errno);
    if (!erreur.empty()) return ResultatCommande::echec(texteEcriture(erreur));
    std::error_code ec;
    std::filesystem::rename(temporaire_, cible_, ec);
    if (ec) return ResultatCommande::echec(texteEcriture(ec.message()));
    // Cleared only after the rename succeeded: on the failing returns above, the path is still set
    // and the destructor removes the temporary file.
    temporaire_.clear();
    return ResultatCommande::succes(texteChemin(cible_));
}

std::string texteContenuInterrompu() {
    return "contenu reçu incomplet";
}

ResultatCommande enregistrerFichierLocal(const std::filesystem::path& base,
                                         std::string_view dossierApp, std::string_view nomFichier,
                                         std::string_view contenuBase64) {
    const auto octets = decoderBase64(contenuBase64);
    if (!octets) return ResultatCommande::echec("Caractère base64 invalide");
    return enregistrerOctetsLocal(base, dossierApp, nomFichier, *octets);
}

ResultatCommande enregistrerOctetsLocal(const std::filesystem::path& base,
                                        std::string_view dossierApp, std::string_view nomFichier,
                                        std::string_view octets) {
    return enregistrerFluxLocal(base, dossierApp, nomFichier, lectureEnMemoire(octets));
}

ResultatCommande enregistrerFluxLocal(const std::filesystem::path& base,
                                      std::string_view dossierApp, std::string_view nomFichier,
                                      const LectureOctets& lire) {
    auto ouvert = FichierEnCours::ouvrir(base, dossierApp, nomFichier);
    if (auto* erreur = std::get_if<std::string>(&ouvert)) return ResultatCommande::echec(*erreur);
    FichierEnCours& fichier = std::get<FichierEnCours>(ouvert);
    // `ouvert` still owns the file, so returning here destroys it and removes what was written.
    if (auto erreur = fichier.ecrire(lire)) return ResultatCommande::echec(*erreur);
    return fichier.terminer();
}

// --- Files sent in several calls -------------------------------------------------------------

std::string texteEnvoiInconnu() {
    return "Enregistrement du fichier introuvable ou déjà terminé";
}
std::string texteTropDEnvois() {
    return "Trop d'enregistrements de fichiers en cours";
}

ResultatCommande EnvoisFichiers::ouvrir(const std::filesystem::path& base,
                                        std::string_view dossierApp, std::string_view nomFichier) {
    // Done before taking the lock, so slow disk work does not hold up calls on other files. If no
    // place is found below, `ouvert` removes the new temporary file on return.
    auto ouvert = FichierEnCours::ouvrir(base, dossierApp, nomFichier);
    if (auto* erreur = std::get_if<std::string>(&ouvert)) return ResultatCommande::echec(*erreur);
    std::random_device alea;
    std::string identifiant;
    // Four random numbers joined by dashes, such as "12-7-99-4"; the last dash is removed below.
    for (int i = 0; i < 4; ++i) identifiant += std::to_string(alea()) + "-";
    identifiant.pop_back();
    // Declared before the lock guard, hence destroyed after it: the dropped file is closed and
    // deleted with the mutex already released.
    std::unique_ptr<FichierEnCours> delaisse;  // removed after the lock
    const std::lock_guard verrou(verrou_);
    if (envois_.size() >= MAXIMUM) {
        auto plusAncien = envois_.end();
        for (auto it = envois_.begin(); it != envois_.end(); ++it) {
            // Entries with a null file are in use and are skipped. With last uses 3, 5 and 9, and
            // 3 in use, the entry at 5 is dropped. If all are in use, the new file is refused.
            if (it->second.fichier && (plusAncien == envois_.end() ||
                                       it->second.dernierUsage < plusAncien->second.dernierUsage))
                plusAncien = it;
        }
        if (plusAncien == envois_.end()) return ResultatCommande::echec(texteTropDEnvois());
        delaisse = std::move(plusAncien->second.fichier);
        envois_.erase(plusAncien);
    }
    envois_.emplace(identifiant, Envoi{std::make_unique<FichierEnCours>(
                                           std::move(std::get<FichierEnCours>(ouvert))),
                                       ++horloge_});
    return ResultatCommande::succes(identifiant);
}

// Moves the file out, so one call at a time owns it: a second call with the same identifier
// meanwhile gets null, as for an unknown one.
std::unique_ptr<FichierEnCours> EnvoisFichiers::prendre(std::string_view identifiant) {
    const std::lock_guard verrou(verrou_);
    const auto trouve = envois_.find(identifiant);
    if (trouve == envois_.end() || !trouve->second.fichier) return nullptr;
    trouve->second.dernierUsage = ++horloge_;
    return std::move(trouve->second.fichier);  // the entry stays, empty, while a call works on it
}

// Must follow a successful prendre with the same identifier. The entry is then sure to exist,
// because ouvrir drops only entries that hold a file and prendre refuses empty ones. A null file
// erases the entry.
void EnvoisFichiers::rendre(std::string_view identifiant, std::unique_ptr<FichierEnCours> fichier) {
    const std::lock_guard verrou(verrou_);
    const auto trouve = envois_.find(identifiant);
    if (fichier) {
        trouve->second.fichier = std::move(fichier);
    } else {
        envois_.erase(trouve);
    }
}

ResultatCommande EnvoisFichiers::ajouter(std::string_view identifiant, const LectureOctets& lire) {
    auto fichier = prendre(identifiant);
    if (!fichier) return ResultatCommande::echec(texteEnvoiInconnu());
    // A failed part ends the file: what is left of it could not be trusted.
    const auto erreur = fichier->ecrire(lire);
    // On error the entry is erased while the local pointer keeps the file, which is deleted when
    // this function returns.
    rendre(identifiant, erreur ? nullptr : std::move(fichier));
    if (erreur) return ResultatCommande::echec(*erreur);
    return ResultatCommande::succes();
}

ResultatCommande EnvoisFichiers::terminer(std::string_view identifiant) {
    auto fichier = prendre(identifiant);
    if (!fichier) return ResultatCommande::echec(texteEnvoiInconnu());
    // The entry goes before the file is finished, so the identifier is spent even if finishing
    // fails, and the sync and rename run without the lock.
    rendre(identifiant, nullptr);
    return fichier->terminer();
}

ResultatCommande EnvoisFichiers::abandonner(std::string_view identifiant) {
    auto fichier = prendre(identifiant);
    if (!fichier) return ResultatCommande::echec(texteEnvoiInconnu());
    // Only the entry is erased here; the temporary file goes when `fichier` is destroyed on
    // return.
    rendre(identifiant, nullptr);
    return ResultatCommande::succes();
}

}  // namespace ferrolia

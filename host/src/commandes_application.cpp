/*
 * Fills a command table with the handlers the page calls to save files, send a large file in
 * parts, open a link and announce a print orientation. The table checks the arguments first, so
 * handlers read their keys without testing them. The part-sending handlers share one
 * `EnvoisFichiers`: the page opens a transfer, adds parts to it, then ends or abandons it. Both
 * saving commands and the end of a transfer pass their result through one step that may open the
 * file. The GTK shell runs handlers on worker threads, not on the thread that draws the window.
 */
#include "commandes_application.hpp"

#include <memory>

#include "enregistrement.hpp"
#include "nom_fichier.hpp"

#ifndef FERROLIA_PREFIXE_WHATSAPP
#error "FERROLIA_PREFIXE_WHATSAPP vient de la configuration de la page (voir host/CMakeLists.txt)"
#endif

namespace ferrolia {

// The view stays valid after the return because it points at text compiled into the program.
std::string_view prefixeWhatsApp() {
    return FERROLIA_PREFIXE_WHATSAPP;
}

std::string texteAdresseRefusee() {
    return "Adresse refusée : seuls les liens WhatsApp peuvent être ouverts";
}

// Handlers keep their own copies of `services`, so the caller's object may go once this returns;
// anything its functions refer to must still live as long as the table.
void enregistrerCommandesApplication(TableCommandes& table, ServicesSysteme services) {
    // The file is saved; failing to show it afterwards does not undo that, so it is not reported.
    const auto ouvrirSiDemande = [services](const nlohmann::json& args, ResultatCommande resultat) {
        // `ok()` must be tested first: a failed result holds an error text, and `valeur()` would
        // throw on it. A failed save with `ouvrirApres` true therefore returns its error and opens
        // nothing.
        if (resultat.ok() && args["ouvrirApres"].get<bool>()) {
            // Every command passed through here must answer success with the file's path as a JSON
            // string; `get` throws on any other type, null included.
            const auto chemin = resultat.valeur().get<std::string>();
            // A path refused by `estDocumentOuvrable` stays saved and is still returned to the
            // page; only the opening is skipped.
            if (estDocumentOuvrable(chemin)) (void)services.ouvrir(chemin);
        }
        return resultat;
    };
    table.enregistrer("enregistrer_fichier_local",
                      {{"dossierApp", TypeArgument::Texte},
                       {"nomFichier", TypeArgument::Texte},
                       {"contenuBase64", TypeArgument::Texte},
                       {"ouvrirApres", TypeArgument::Booleen}},
                      [services, ouvrirSiDemande](const nlohmann::json& args) {
                          // The save is an argument of this call, so it has ended before any
                          // opening starts. The base folder is asked for at each save, not at
                          // registration.
                          return ouvrirSiDemande(
                              args, enregistrerFichierLocal(
                                        services.dossierBase(),
                                        args["dossierApp"].get_ref<const std::string&>(),
                                        args["nomFichier"].get_ref<const std::string&>(),
                                        args["contenuBase64"].get_ref<const std::string&>()));
                      });
    // The same file saving with the bytes themselves, for large files sent by request body: they
    // go to the file as they arrive.
    table.enregistrerFlux("enregistrer_octets_local",
                          {{"dossierApp", TypeArgument::Texte},
                           {"nomFichier", TypeArgument::Texte},
                           {"contenu", TypeArgument::Octets},
                           {"ouvrirApres", TypeArgument::Booleen}},
                          "contenu",
                          [services, ouvrirSiDemande](const nlohmann::json& args,
                                                      const LectureOctets& lire) {
                              // `args` has no `contenu` here: those bytes come only through
                              // `lire`.
                              return ouvrirSiDemande(
                                  args, enregistrerFluxLocal(
                                            services.dossierBase(),
                                            args["dossierApp"].get_ref<const std::string&>(),
                                            args["nomFichier"].get_ref<const std::string&>(), lire));
                          });

    // A large file in parts, each written as it arrives (see EnvoisFichiers).
    const auto envois = std::make_shared<EnvoisFichiers>();
    // The handlers hold the shared pointer, so the transfers' state outlives this function and
    // lasts as long as they do.
    table.enregistrer("ouvrir_envoi_fichier",
                      {{"dossierApp", TypeArgument::Texte}, {"nomFichier", TypeArgument::Texte}},
                      [services, envois](const nlohmann::json& args) {
                          return envois->ouvrir(services.dossierBase(),
                                                args["dossierApp"].get_ref<const std::string&>(),
                                                args["nomFichier"].get_ref<const std::string&>());
                      });
    // Called once per part: folder and name were given at opening, and `envoi` ties the bytes to
    // that transfer.
    table.enregistrerFlux("ajouter_envoi_fichier",
                          {{"envoi", TypeArgument::Texte}, {"contenu", TypeArgument::Octets}},
                          "contenu",
                          [envois](const nlohmann::json& args, const LectureOctets& lire) {
                              return envois->ajouter(args["envoi"].get_ref<const std::string&>(),
                                                     lire);
                          });
    // `ouvrirApres` is asked for only here, since the file is not complete before this call.
    table.enregistrer("terminer_envoi_fichier",
                      {{"envoi", TypeArgument::Texte}, {"ouvrirApres", TypeArgument::Booleen}},
                      [envois, ouvrirSiDemande](const nlohmann::json& args) {
                          return ouvrirSiDemande(
                              args, envois->terminer(args["envoi"].get_ref<const std::string&>()));
                      });
    table.enregistrer("abandonner_envoi_fichier", {{"envoi", TypeArgument::Texte}},
                      [envois](const nlohmann::json& args) {
                          return envois->abandonner(args["envoi"].get_ref<const std::string&>());
                      });

    table.enregistrer(
        "ouvrir_url_externe", {{"url", TypeArgument::Texte}},
        [services](const nlohmann::json& args) {
            // `services.ouvrir` also accepts file paths, so the prefix test has to come before it;
            // otherwise the page could open local files.
            const auto& url = args["url"].get_ref<const std::string&>();
            // Case-sensitive on purpose: only the exact click-to-chat form passes.
            if (!url.starts_with(prefixeWhatsApp()))
                return ResultatCommande::echec(texteAdresseRefusee());
            // A value here means failure: `ouvrir` returns an error text, or nothing when it
            // worked.
            if (auto erreur = services.ouvrir(url))
                return ResultatCommande::echec("Ouverture externe impossible : " + *erreur);
            return ResultatCommande::succes();
        });
}

// The handler writes to the caller's own object, the type that the window reads through
// `ProprietesFenetre::impression`.
void enregistrerCommandeImpression(TableCommandes& table, ReglageImpression& reglage) {
    table.enregistrer("preparer_impression", {{"orientation", TypeArgument::Texte}},
                      [&reglage](const nlohmann::json& args) {
                          const auto orientation =
                              lireOrientationPage(args["orientation"].get_ref<const std::string&>());
                          // Leaving before `definir` means an unrecognised orientation keeps the
                          // one announced earlier.
                          if (!orientation) return ResultatCommande::echec(texteOrientationRefusee());
                          reglage.definir(*orientation);
                          return ResultatCommande::succes();
                      });
}

}  // namespace ferrolia

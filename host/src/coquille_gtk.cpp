// GTK 3 + WebKitGTK 4.1 window shell.

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <random>
#include <string>

#include "appel_commande.hpp"
#include "coquille.hpp"
#include "impression_gtk.hpp"
#include "contournements_rendu.hpp"
#include "plateforme.hpp"
#include "processus_enfants.hpp"
#include "script_pont.hpp"

namespace ferrolia {

namespace {

// The page's stable origin: IndexedDB and local storage are keyed by it.
constexpr const char* SCHEMA = "zelvar";
constexpr const char* ORIGINE = "zelvar://app/";
constexpr const char* CANAL = "zelvarHote";
// Large calls arrive as POST requests on this path of the page's own origin (no packaged file
// has it), carrying the bridge's secret in this header.
constexpr const char* CHEMIN_APPEL = "/_hote/appel";
constexpr const char* ORIGINE_PAGE = "zelvar://app";
constexpr const char* ENTETE_JETON = "X-Zelvar-Jeton";
// The bridge script's placeholder for that secret (pont.js).
constexpr std::string_view MARQUE_JETON = "@JETON@";

// 32 random bytes as hex, from the system's random source.
std::string nouveauJeton() {
    std::random_device alea;
    static constexpr char HEX[] = "0123456789abcdef";
    std::string jeton;
    for (int i = 0; i < 16; ++i) {
        const unsigned mot = alea();
        for (int d = 0; d < 4; ++d) jeton += HEX[(mot >> (4 * d)) & 0xF];
    }
    return jeton;
}

std::string scriptPont(const std::string& jeton) {
    std::string script(SCRIPT_PONT);
    script.replace(script.find(MARQUE_JETON), MARQUE_JETON.size(), jeton);
    return script;
}

template <typename T>
struct LibererGObject {
    void operator()(T* objet) const { g_object_unref(objet); }
};
template <typename T>
using GObjet = std::unique_ptr<T, LibererGObject<T>>;

struct LibererTexteG {
    void operator()(char* texte) const { g_free(texte); }
};
using TexteG = std::unique_ptr<char, LibererTexteG>;

struct LibererReponse {
    void operator()(WebKitScriptMessageReply* r) const { webkit_script_message_reply_unref(r); }
};

// One command call travelling from the main thread to a worker and back.
struct Appel {
    const TableCommandes* table;
    std::string commande;
    nlohmann::json arguments;
    std::unique_ptr<WebKitScriptMessageReply, LibererReponse> reponse;
    GObjet<JSCContext> contexte;
    std::optional<ResultatCommande> resultat;
};

// One command call made by request: its body is read and the command run on a worker thread.
struct AppelParRequete {
    const TableCommandes* table;
    GObjet<WebKitURISchemeRequest> requete;
    GObjet<GInputStream> corps;  // null when the request had none
    std::size_t tailleAnnoncee = 0;
    std::string reponse;
};

// The request's body as a reader: each reading fills the buffer unless the body ends.
LectureOctets lectureFlux(GInputStream* flux) {
    return [flux](char* tampon, std::size_t taille) -> std::optional<std::size_t> {
        if (flux == nullptr) return 0;
        gsize lus = 0;
        if (!g_input_stream_read_all(flux, tampon, taille, &lus, nullptr, nullptr))
            return std::nullopt;
        return lus;
    };
}

class CoquilleGtk final : public CoquilleFenetre {
  public:
    CoquilleGtk() = default;
    CoquilleGtk(const CoquilleGtk&) = delete;
    CoquilleGtk& operator=(const CoquilleGtk&) = delete;

    std::optional<std::string> demarrer() override {
        appliquerContournementsRendu();
        if (!gtk_init_check(nullptr, nullptr))
            return "aucun affichage graphique n'est accessible (DISPLAY=" +
                   std::string(g_getenv("DISPLAY") ? g_getenv("DISPLAY") : "") + ")";
        return std::nullopt;
    }

    void servirFichiers(SourceFichiers source) override { source_ = std::move(source); }

    void brancherCommandes(const TableCommandes& table) override { table_ = &table; }

    std::optional<std::string> creerFenetre(const ProprietesFenetre& p) override {
        proprietes_ = p;
        g_set_application_name(p.titre.c_str());
        // The window's class (X11) or app id (Wayland) and its icon name are the application id,
        // as are the installed desktop entry and icon: the desktop groups the window under its
        // launcher and shows that icon. GTK reads both when the window is realized.
        g_set_prgname(p.identifiantApplication.c_str());
        gdk_set_program_class(p.identifiantApplication.c_str());
        gtk_window_set_default_icon_name(p.identifiantApplication.c_str());

        // WebKitWebDriver starts us with this variable set: only then may automation drive us.
        automatisation_ = g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;

        // Website data (IndexedDB, local storage) in a persistent per-user folder.
        TexteG donnees(
            g_build_filename(g_get_user_data_dir(), p.identifiantApplication.c_str(), nullptr));
        TexteG cache(
            g_build_filename(g_get_user_cache_dir(), p.identifiantApplication.c_str(), nullptr));
        GObjet<WebKitWebsiteDataManager> gestionnaireDonnees(WEBKIT_WEBSITE_DATA_MANAGER(
            g_object_new(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", donnees.get(),
                         "base-cache-directory", cache.get(), nullptr)));
        contexte_.reset(
            webkit_web_context_new_with_website_data_manager(gestionnaireDonnees.get()));

        webkit_web_context_register_uri_scheme(contexte_.get(), SCHEMA, &CoquilleGtk::servir, this,
                                               nullptr);
        // Secure and CORS-enabled, not "local": module scripts are refused from local schemes.
        WebKitSecurityManager* securite = webkit_web_context_get_security_manager(contexte_.get());
        webkit_security_manager_register_uri_scheme_as_secure(securite, SCHEMA);
        webkit_security_manager_register_uri_scheme_as_cors_enabled(securite, SCHEMA);

        if (automatisation_) {
            webkit_web_context_set_automation_allowed(contexte_.get(), TRUE);
            g_signal_connect(contexte_.get(), "automation-started",
                             G_CALLBACK(&CoquilleGtk::automatisationDemarree), this);
        }

        jeton_ = nouveauJeton();
        GObjet<WebKitUserContentManager> contenu(webkit_user_content_manager_new());
        g_signal_connect(contenu.get(), "script-message-with-reply-received::zelvarHote",
                         G_CALLBACK(&CoquilleGtk::messageRecu), this);
        webkit_user_content_manager_register_script_message_handler_with_reply(contenu.get(), CANAL,
                                                                               nullptr);
        WebKitUserScript* script =
            webkit_user_script_new(scriptPont(jeton_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                   WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
        webkit_user_content_manager_add_script(contenu.get(), script);
        webkit_user_script_unref(script);

        GObjet<WebKitSettings> reglages(webkit_settings_new());
        webkit_settings_set_javascript_can_open_windows_automatically(reglages.get(), FALSE);
        webkit_settings_set_enable_developer_extras(reglages.get(), FALSE);
        // Engines the page never uses stay off, so that nothing can start them: no canvas 3D, no
        // sound, audio or video playback, no camera or microphone, no back-forward page cache (the
        // page is one document that never navigates). enable-html5-database stays on: it also
        // switches off IndexedDB, the page's store.
        webkit_settings_set_enable_webgl(reglages.get(), FALSE);
        webkit_settings_set_enable_webaudio(reglages.get(), FALSE);
        webkit_settings_set_enable_media(reglages.get(), FALSE);
        webkit_settings_set_enable_mediasource(reglages.get(), FALSE);
        webkit_settings_set_enable_media_stream(reglages.get(), FALSE);
        webkit_settings_set_enable_webrtc(reglages.get(), FALSE);
        webkit_settings_set_enable_encrypted_media(reglages.get(), FALSE);
        webkit_settings_set_enable_page_cache(reglages.get(), FALSE);

        vue_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte_.get(),
                                            "user-content-manager", contenu.get(), "settings",
                                            reglages.get(), "is-controlled-by-automation",
                                            automatisation_ ? TRUE : FALSE, nullptr));
        g_signal_connect(vue_, "decide-policy", G_CALLBACK(&CoquilleGtk::deciderNavigation),
                         nullptr);
        g_signal_connect(vue_, "close", G_CALLBACK(&CoquilleGtk::vueFermee), this);
        g_signal_connect(vue_, "web-process-terminated",
                         G_CALLBACK(&CoquilleGtk::processusPageTermine), this);
        surveillance_ = g_timeout_add_seconds(1, &CoquilleGtk::surveillerProcessusReseau, this);
        if (p.impression != nullptr) brancherImpression(vue_, p.impression);

        fenetre_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_widget_set_name(fenetre_, p.libelle.c_str());
        gtk_window_set_title(GTK_WINDOW(fenetre_), p.titre.c_str());
        gtk_window_set_default_size(GTK_WINDOW(fenetre_), p.largeur, p.hauteur);
        GdkGeometry minimum{};
        minimum.min_width = p.largeurMinimale;
        minimum.min_height = p.hauteurMinimale;
        gtk_window_set_geometry_hints(GTK_WINDOW(fenetre_), nullptr, &minimum, GDK_HINT_MIN_SIZE);
        g_signal_connect(fenetre_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
        gtk_container_add(GTK_CONTAINER(fenetre_), GTK_WIDGET(vue_));

        const std::string adresse = std::string(ORIGINE) + p.pageInitiale;
        webkit_web_view_load_uri(vue_, adresse.c_str());
        gtk_widget_show_all(fenetre_);
        return std::nullopt;
    }

    void executer() override { gtk_main(); }

    void presenterSurDemande(int descripteur, std::function<void()> accepter) override {
        accepterDemande_ = std::move(accepter);
        g_unix_fd_add(descripteur, G_IO_IN, &CoquilleGtk::demandePremierPlan, this);
    }

  private:
    static gboolean demandePremierPlan(gint, GIOCondition, gpointer donnees) {
        auto* self = static_cast<CoquilleGtk*>(donnees);
        if (self->accepterDemande_) self->accepterDemande_();
        if (self->fenetre_ != nullptr) gtk_window_present(GTK_WINDOW(self->fenetre_));
        return G_SOURCE_CONTINUE;
    }

    std::function<void()> accepterDemande_;

    // --- Page files -------------------------------------------------------------------------

    static void servir(WebKitURISchemeRequest* requete, gpointer donnees) {
        auto* soi = static_cast<CoquilleGtk*>(donnees);
        const char* chemin = webkit_uri_scheme_request_get_path(requete);
        if (chemin != nullptr && std::string_view(chemin) == CHEMIN_APPEL) {
            soi->appelParRequete(requete);
            return;
        }
        const FichierEmbarque* fichier =
            soi->source_ ? soi->source_(webkit_uri_scheme_request_get_path(requete)) : nullptr;
        std::optional<std::string> contenu;
        if (fichier != nullptr) contenu = decompresser(*fichier);
        if (!contenu) {
            repondre(requete, 404, "Not Found", "text/plain; charset=utf-8", "Fichier introuvable");
            return;
        }
        repondre(requete, 200, "OK", std::string(fichier->typeMime), std::move(*contenu));
    }

    static void repondre(WebKitURISchemeRequest* requete, int statut, const char* raison,
                         const std::string& type, std::string corps) {
        const gsize taille = corps.size();
        GBytes* octets = g_bytes_new(corps.data(), taille);
        GObjet<GInputStream> flux(g_memory_input_stream_new_from_bytes(octets));
        g_bytes_unref(octets);
        GObjet<WebKitURISchemeResponse> reponse(
            webkit_uri_scheme_response_new(flux.get(), static_cast<gint64>(taille)));
        webkit_uri_scheme_response_set_status(reponse.get(), statut, raison);
        webkit_uri_scheme_response_set_content_type(reponse.get(), type.c_str());
        SoupMessageHeaders* entetes = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
        soup_message_headers_append(entetes, "Content-Type", type.c_str());
        soup_message_headers_append(entetes, "Content-Security-Policy",
                                    std::string(politiqueSecuriteContenu()).c_str());
        soup_message_headers_append(entetes, "X-Content-Type-Options", "nosniff");
        webkit_uri_scheme_response_set_http_headers(reponse.get(), entetes);  // takes ownership
        webkit_uri_scheme_request_finish_with_response(requete, reponse.get());
    }

    // The window shows only the application: frames may hold its own files or content it made
    // itself (about:, blob:, data:, e.g. the hidden print frame), never another site. New browsing
    // contexts are not opened (the page's last-resort WhatsApp fallback does nothing here).
    static gboolean deciderNavigation(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer) {
        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) {
            WebKitNavigationAction* action =
                webkit_navigation_policy_decision_get_navigation_action(
                    WEBKIT_NAVIGATION_POLICY_DECISION(decision));
            const char* uri =
                webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
            const std::string_view adresse = uri != nullptr ? uri : "";
            const bool autorisee = adresse.starts_with(ORIGINE) || adresse.starts_with("about:") ||
                                   adresse.starts_with("blob:") || adresse.starts_with("data:");
            if (!autorisee) {
                webkit_policy_decision_ignore(decision);
                return TRUE;
            }
        }
        return FALSE;
    }

    // --- Command bridge ---------------------------------------------------------------------

    // Only the bridge script of this window's top page may call: the request comes from our view,
    // from the page's own origin, with the secret that only that script holds, and as a POST.
    bool appelAutorise(WebKitURISchemeRequest* requete) const {
        if (webkit_uri_scheme_request_get_web_view(requete) != vue_) return false;
        const char* methode = webkit_uri_scheme_request_get_http_method(requete);
        if (methode == nullptr || std::string_view(methode) != "POST") return false;
        SoupMessageHeaders* entetes = webkit_uri_scheme_request_get_http_headers(requete);
        if (entetes == nullptr) return false;
        const char* origine = soup_message_headers_get_one(entetes, "Origin");
        if (origine != nullptr && std::string_view(origine) != ORIGINE_PAGE) return false;
        const char* jeton = soup_message_headers_get_one(entetes, ENTETE_JETON);
        return jeton != nullptr && !jeton_.empty() && std::string_view(jeton) == jeton_;
    }

    void appelParRequete(WebKitURISchemeRequest* requete) {
        if (!appelAutorise(requete)) {
            repondre(requete, 403, "Forbidden", "text/plain; charset=utf-8", "Appel refusé");
            return;
        }
        if (table_ == nullptr) {
            repondre(requete, 200, "OK", "application/json; charset=utf-8",
                     texteReponseAppel(ResultatCommande::echec("Aucune commande disponible")));
            return;
        }
        auto appel = std::make_unique<AppelParRequete>();
        appel->table = table_;
        appel->requete.reset(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(requete)));
        appel->corps.reset(webkit_uri_scheme_request_get_http_body(requete));  // ours to free
        const goffset longueur = soup_message_headers_get_content_length(
            webkit_uri_scheme_request_get_http_headers(requete));
        if (longueur > 0) appel->tailleAnnoncee = static_cast<std::size_t>(longueur);

        GTask* tache = g_task_new(nullptr, nullptr, &CoquilleGtk::appelParRequeteTermine, nullptr);
        g_task_set_task_data(tache, appel.release(), [](gpointer p) {
            std::unique_ptr<AppelParRequete> libere(static_cast<AppelParRequete*>(p));
        });
        g_task_run_in_thread(tache, [](GTask*, gpointer, gpointer donneesTache, GCancellable*) {
            auto* a = static_cast<AppelParRequete*>(donneesTache);
            a->reponse = texteReponseAppel(executerAppelParCorps(
                *a->table, lectureFlux(a->corps.get()), a->tailleAnnoncee));
        });
        g_object_unref(tache);
    }

    static void appelParRequeteTermine(GObject*, GAsyncResult* resultat, gpointer) {
        auto* appel = static_cast<AppelParRequete*>(g_task_get_task_data(G_TASK(resultat)));
        repondre(appel->requete.get(), 200, "OK", "application/json; charset=utf-8",
                 std::move(appel->reponse));
    }

    static gboolean messageRecu(WebKitUserContentManager*, JSCValue* valeur,
                                WebKitScriptMessageReply* reponse, gpointer donnees) {
        auto* soi = static_cast<CoquilleGtk*>(donnees);
        auto appel = std::make_unique<Appel>();
        appel->table = soi->table_;
        appel->reponse.reset(webkit_script_message_reply_ref(reponse));
        appel->contexte.reset(JSC_CONTEXT(g_object_ref(jsc_value_get_context(valeur))));

        TexteG json(jsc_value_to_json(valeur, 0));
        const nlohmann::json message =
            json ? nlohmann::json::parse(json.get(), nullptr, false) : nlohmann::json();
        if (!message.is_object() || !message.contains("commande") ||
            !message["commande"].is_string()) {
            webkit_script_message_reply_return_error_message(reponse,
                                                             texteMessageInvalide().c_str());
            return TRUE;
        }
        if (appel->table == nullptr) {
            webkit_script_message_reply_return_error_message(reponse, "Aucune commande disponible");
            return TRUE;
        }
        appel->commande = message["commande"].get<std::string>();
        appel->arguments = message.value("arguments", nlohmann::json());

        // Commands run on a worker thread so a large file or a busy LAN lock never freezes the
        // window; the reply goes back on the main thread.
        GTask* tache = g_task_new(nullptr, nullptr, &CoquilleGtk::commandeTerminee, nullptr);
        g_task_set_task_data(tache, appel.release(), [](gpointer p) {
            std::unique_ptr<Appel> libere(static_cast<Appel*>(p));
        });
        g_task_run_in_thread(tache, [](GTask*, gpointer, gpointer donneesTache, GCancellable*) {
            auto* a = static_cast<Appel*>(donneesTache);
            a->resultat = a->table->executer(a->commande, a->arguments);
        });
        g_object_unref(tache);
        return TRUE;
    }

    static void commandeTerminee(GObject*, GAsyncResult* resultat, gpointer) {
        auto* appel = static_cast<Appel*>(g_task_get_task_data(G_TASK(resultat)));
        WebKitScriptMessageReply* reponse = appel->reponse.get();
        if (!appel->resultat) {
            webkit_script_message_reply_return_error_message(reponse, "Commande interrompue");
            return;
        }
        if (!appel->resultat->ok()) {
            webkit_script_message_reply_return_error_message(reponse,
                                                             appel->resultat->erreur().c_str());
            return;
        }
        // Invalid UTF-8 (an odd file path) is replaced rather than failing the whole reply.
        const std::string texte = appel->resultat->valeur().dump(
            -1, ' ', false, nlohmann::json::error_handler_t::replace);
        GObjet<JSCValue> valeur(jsc_value_new_from_json(appel->contexte.get(), texte.c_str()));
        webkit_script_message_reply_return_value(reponse, valeur.get());
    }

    // --- Automation (WebKitWebDriver) -------------------------------------------------------

    static void automatisationDemarree(WebKitWebContext*, WebKitAutomationSession* session,
                                       gpointer donnees) {
        auto* soi = static_cast<CoquilleGtk*>(donnees);
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, soi->proprietes_.nomApplication.c_str());
        webkit_application_info_set_version(info, soi->proprietes_.version[0],
                                            soi->proprietes_.version[1],
                                            soi->proprietes_.version[2]);
        webkit_automation_session_set_application_info(session, info);
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(&CoquilleGtk::vuePourAutomatisation), soi);
    }

    // The driver gets the one window's view: there is never a second one.
    static WebKitWebView* vuePourAutomatisation(WebKitAutomationSession*, gpointer donnees) {
        return static_cast<CoquilleGtk*>(donnees)->vue_;
    }

    // --- WebKit helper processes -------------------------------------------------------------

    // WebKit starts a new network process when its own dies, but the page keeps its dead
    // connection to the old one: every IndexedDB request then fails ("Connection to Indexed
    // Database server lost") and a save never completes. Only a new web process reconnects, so
    // the page's process is ended and the page loaded again (its drafts keep the form's input).
    // WebKitGTK tells nothing of that process, so its presence is checked once a second.
    static gboolean surveillerProcessusReseau(gpointer donnees) {
        auto* soi = static_cast<CoquilleGtk*>(donnees);
        if (soi->reseau_ && processusEnVie(*soi->reseau_)) return G_SOURCE_CONTINUE;
        const bool perdu = soi->reseau_.has_value();
        soi->reseau_ = processusEnfantNomme(static_cast<int>(::getpid()), "WebKitNetwork");
        if (perdu && soi->vue_ != nullptr) webkit_web_view_terminate_web_process(soi->vue_);
        return G_SOURCE_CONTINUE;
    }

    // The page's process ended (a crash, its memory limit, or ended above): the page is loaded
    // again. Three reloads within a minute mean something is wrong with the page itself, so the
    // window is then left as it is rather than reloading in a loop.
    static void processusPageTermine(WebKitWebView* vue, WebKitWebProcessTerminationReason,
                                     gpointer donnees) {
        auto* soi = static_cast<CoquilleGtk*>(donnees);
        const auto maintenant = std::chrono::steady_clock::now();
        auto& recents = soi->rechargements_;
        while (!recents.empty() && maintenant - recents.front() > std::chrono::minutes(1))
            recents.pop_front();
        if (recents.size() >= 3) return;
        recents.push_back(maintenant);
        webkit_web_view_reload(vue);
    }

    static void vueFermee(WebKitWebView*, gpointer donnees) {
        auto* soi = static_cast<CoquilleGtk*>(donnees);
        if (soi->surveillance_ != 0) g_source_remove(soi->surveillance_);
        soi->surveillance_ = 0;
        if (soi->fenetre_ != nullptr) gtk_widget_destroy(soi->fenetre_);
        soi->fenetre_ = nullptr;
    }

    ProprietesFenetre proprietes_;
    SourceFichiers source_;
    const TableCommandes* table_ = nullptr;
    bool automatisation_ = false;
    std::string jeton_;  // the bridge script's secret for calls made by request
    GObjet<WebKitWebContext> contexte_;
    WebKitWebView* vue_ = nullptr;  // owned by the window
    GtkWidget* fenetre_ = nullptr;  // owned by GTK until destroyed
    guint surveillance_ = 0;        // the network process's watch
    std::optional<int> reseau_;     // the network process last seen
    std::deque<std::chrono::steady_clock::time_point> rechargements_;
};

}  // namespace

std::unique_ptr<CoquilleFenetre> creerCoquilleFenetre() {
    return std::make_unique<CoquilleGtk>();
}

}  // namespace ferrolia

// The floor of the window benchmarks: a bare GTK window with one WebKit view showing a small
// local page, with the rendering environment the host sets and nothing else of the host. What the
// host costs beyond this is what Ferrolia adds to a web view (bench/hote-bench.ts).
//
// Driven by WebKitWebDriver like the host: it answers an automation session with its one view.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "contournements_rendu.hpp"

namespace {

constexpr const char* NOM = "Plancher Ferrolia";

// A few kilobytes with a little script, like a small form page.
constexpr const char* PAGE = R"HTML(<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>Plancher</title>
<style>
body { font: 15px system-ui, sans-serif; margin: 24px; color: #1f2937; }
table { border-collapse: collapse; } td, th { border: 1px solid #ccc; padding: 4px 8px; }
button { font: inherit; padding: 6px 14px; }
</style></head>
<body>
<h1>Plancher</h1>
<form id="formulaire"><label>Code PIN <input id="pin" inputmode="numeric" maxlength="6"></label>
<button type="submit">Valider</button></form>
<table><thead><tr><th>Désignation</th><th>Quantité</th><th>Prix</th></tr></thead><tbody id="lignes"></tbody></table>
<script>
const lignes = document.getElementById('lignes');
for (let i = 1; i <= 40; i += 1) {
  const tr = document.createElement('tr');
  for (const texte of ['Article ' + i, String(i * 3), (i * 1250).toLocaleString('fr-FR') + ' FCFA']) {
    const td = document.createElement('td');
    td.textContent = texte;
    tr.append(td);
  }
  lignes.append(tr);
}
document.getElementById('formulaire').addEventListener('submit', (e) => e.preventDefault());
</script>
</body></html>
)HTML";

// The address asked for is not looked at, so any path under the scheme gives the same page. The
// stream outlives this call while `page` does not, hence the g_strdup copy, which the stream frees
// with g_free.
void servir(WebKitURISchemeRequest* requete, gpointer) {
    const std::string page = PAGE;
    GInputStream* flux = g_memory_input_stream_new_from_data(g_strdup(page.c_str()),
                                                             static_cast<gssize>(page.size()), g_free);
    // The length is in bytes, not characters: an accented letter of PAGE counts for two in UTF-8.
    webkit_uri_scheme_request_finish(requete, flux, static_cast<gint64>(page.size()),
                                     "text/html; charset=utf-8");
    g_object_unref(flux);
}

WebKitWebView* vuePourAutomatisation(WebKitAutomationSession*, gpointer vue) {
    return WEBKIT_WEB_VIEW(vue);
}

// The session keeps its own reference to the info, so the one made here is released. The view
// travels as signal data to vuePourAutomatisation, which returns it instead of creating another.
void automatisationDemarree(WebKitWebContext*, WebKitAutomationSession* session, gpointer vue) {
    WebKitApplicationInfo* info = webkit_application_info_new();
    webkit_application_info_set_name(info, NOM);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(vuePourAutomatisation), vue);
}

}  // namespace

int main() {
    ferrolia::appliquerContournementsRendu();
    // Without a display this returns false rather than ending the process, and the program exits
    // with 1.
    if (!gtk_init_check(nullptr, nullptr)) return 1;
    g_set_prgname("plancher-ferrolia");

    gchar* donnees = g_build_filename(g_get_user_data_dir(), "plancher-ferrolia", nullptr);
    gchar* cache = g_build_filename(g_get_user_cache_dir(), "plancher-ferrolia", nullptr);
    // The object copies both paths, so they can be freed right after it is built.
    WebKitWebsiteDataManager* gestionnaire = WEBKIT_WEBSITE_DATA_MANAGER(g_object_new(
        WEBKIT_TYPE_WEBSITE_DATA_MANAGER, "base-data-directory", donnees, "base-cache-directory",
        cache, nullptr));
    g_free(donnees);
    g_free(cache);
    WebKitWebContext* contexte = webkit_web_context_new_with_website_data_manager(gestionnaire);
    g_object_unref(gestionnaire);
    webkit_web_context_register_uri_scheme(contexte, "plancher", servir, nullptr, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(contexte), "plancher");

    const bool automatisation = g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
    // `is-controlled-by-automation` can only be given at construction, so the environment is read
    // before this point.
    WebKitWebView* vue = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", contexte,
                                                      "is-controlled-by-automation",
                                                      automatisation ? TRUE : FALSE, nullptr));
    if (automatisation) {
        webkit_web_context_set_automation_allowed(contexte, TRUE);
        g_signal_connect(contexte, "automation-started", G_CALLBACK(automatisationDemarree), vue);
    }

    GtkWidget* fenetre = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(fenetre), NOM);
    gtk_window_set_default_size(GTK_WINDOW(fenetre), 1200, 800);  // as the host's window
    g_signal_connect(fenetre, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // Swapped, so gtk_widget_destroy receives the window and not the view: a close asked by the
    // page destroys the window, whose "destroy" signal then ends gtk_main.
    g_signal_connect_swapped(vue, "close", G_CALLBACK(gtk_widget_destroy), fenetre);
    gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(vue));
    webkit_web_view_load_uri(vue, "plancher://page/index.html");
    gtk_widget_show_all(fenetre);
    gtk_main();
    g_object_unref(contexte);
    return 0;
}

// Prints an HTML file to a PDF the way the window prints: a WebKitWebView, the window's A4 page
// setup, GTK's "Print to File" backend. Used by the window tests to check the printed paper.
// Usage: ferrolia_imprimer_page <page.html> <portrait|landscape> <sortie.pdf>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "impression_gtk.hpp"

namespace {

// Shared by the callbacks and main, which runs the same loop twice: once to load and once to
// print. An empty error text after the second run means success.
struct Etat {
    GMainLoop* boucle = nullptr;
    bool charge = false;
    std::string erreur;
};

void surChargement(WebKitWebView*, WebKitLoadEvent evenement, gpointer donnees) {
    auto* etat = static_cast<Etat*>(donnees);
    // Earlier stages of the load are ignored; printing has to wait for the finished page.
    if (evenement != WEBKIT_LOAD_FINISHED) return;
    etat->charge = true;
    g_main_loop_quit(etat->boucle);
}

void surEchec(WebKitPrintOperation*, GError* erreur, gpointer donnees) {
    // Does not stop the loop, since WebKit emits "finished" after "failed". The fallback text
    // keeps the error from being empty, which main would take for success.
    static_cast<Etat*>(donnees)->erreur = erreur != nullptr ? erreur->message : "échec";
}

void surFin(WebKitPrintOperation*, gpointer donnees) {
    g_main_loop_quit(static_cast<Etat*>(donnees)->boucle);
}

// One timer covers both phases. During the load it leaves `charge` false, during the print it
// leaves an error text, and main returns 1 in either case.
gboolean delaiDepasse(gpointer donnees) {
    auto* etat = static_cast<Etat*>(donnees);
    etat->erreur = "délai dépassé";
    g_main_loop_quit(etat->boucle);
    return G_SOURCE_REMOVE;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage : %s <page.html> <portrait|landscape> <sortie.pdf>\n", argv[0]);
        return 2;
    }
    const auto orientation = ferrolia::lireOrientationPage(argv[2]);
    if (!orientation) {
        std::fprintf(stderr, "%s\n", ferrolia::texteOrientationRefusee().c_str());
        return 2;
    }
    std::ifstream fichier(argv[1], std::ios::binary);
    std::stringstream html;
    html << fichier.rdbuf();
    // Tests the opening of the file: the copy above sets its failure bits on `html`, not here.
    if (!fichier) {
        std::fprintf(stderr, "lecture impossible : %s\n", argv[1]);
        return 2;
    }
    // Unlike gtk_init, this returns when there is no display, so the program can give its own
    // message and code.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "aucun affichage graphique\n");
        return 2;
    }

    Etat etat;
    etat.boucle = g_main_loop_new(nullptr, FALSE);
    // The view needs a window to be laid out in, but nothing has to appear on screen.
    GtkWidget* fenetre = gtk_offscreen_window_new();
    auto* vue = WEBKIT_WEB_VIEW(webkit_web_view_new());
    gtk_container_add(GTK_CONTAINER(fenetre), GTK_WIDGET(vue));
    gtk_widget_show_all(fenetre);
    // Connected before the load starts, so its end cannot be missed.
    g_signal_connect(vue, "load-changed", G_CALLBACK(surChargement), &etat);
    g_timeout_add_seconds(60, delaiDepasse, &etat);
    // Without a base URI, relative links in the page have nothing to resolve against.
    webkit_web_view_load_html(vue, html.str().c_str(), nullptr);
    g_main_loop_run(etat.boucle);
    if (!etat.charge) {
        std::fprintf(stderr, "page non chargée : %s\n", etat.erreur.c_str());
        return 1;
    }

    WebKitPrintOperation* operation = webkit_print_operation_new(vue);
    ferrolia::mettreEnPageA4(operation, *orientation);
    // Copied after the A4 setup, so any print settings it gave the operation are kept beside the
    // ones added here.
    GtkPrintSettings* reglages = gtk_print_settings_copy(webkit_print_operation_get_print_settings(operation));
    gtk_print_settings_set_printer(reglages, "Print to File");
    // GTK wants the output as a URI, and this conversion accepts absolute paths only, so the third
    // argument must be one.
    gchar* uri = g_filename_to_uri(argv[3], nullptr, nullptr);
    gtk_print_settings_set(reglages, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    gtk_print_settings_set(reglages, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    webkit_print_operation_set_print_settings(operation, reglages);
    g_signal_connect(operation, "failed", G_CALLBACK(surEchec), &etat);
    g_signal_connect(operation, "finished", G_CALLBACK(surFin), &etat);
    // Prints without a dialog and returns before the work is done; the loop then runs until surFin
    // or the timer stops it.
    webkit_print_operation_print(operation);
    g_main_loop_run(etat.boucle);

    g_free(uri);
    g_object_unref(reglages);
    g_object_unref(operation);
    gtk_widget_destroy(fenetre);
    g_main_loop_unref(etat.boucle);
    if (!etat.erreur.empty()) {
        std::fprintf(stderr, "impression impossible : %s\n", etat.erreur.c_str());
        return 1;
    }
    return 0;
}

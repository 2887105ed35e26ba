/*
 * Makes WebKit's print dialog start on A4 in the orientation last set. brancherImpression connects
 * the view's print signal; the handler reads the shared setting at that moment and fits the
 * operation with page setup and settings before WebKit carries on.
 */
#include "impression_gtk.hpp"

#include <gtk/gtk.h>

namespace ferrolia {

void mettreEnPageA4(WebKitPrintOperation* operation, OrientationPage orientation) {
    const auto gtkOrientation = orientation == OrientationPage::Paysage
                                    ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                    : GTK_PAGE_ORIENTATION_PORTRAIT;
    GtkPaperSize* a4 = gtk_paper_size_new(GTK_PAPER_NAME_A4);
    GtkPageSetup* miseEnPage = gtk_page_setup_new();
    gtk_page_setup_set_paper_size(miseEnPage, a4);
    gtk_page_setup_set_orientation(miseEnPage, gtkOrientation);
    const double marge = margePageMm(orientation);
    gtk_page_setup_set_top_margin(miseEnPage, marge, GTK_UNIT_MM);
    gtk_page_setup_set_bottom_margin(miseEnPage, marge, GTK_UNIT_MM);
    gtk_page_setup_set_left_margin(miseEnPage, marge, GTK_UNIT_MM);
    gtk_page_setup_set_right_margin(miseEnPage, marge, GTK_UNIT_MM);
    webkit_print_operation_set_page_setup(operation, miseEnPage);

    // The dialog reads its paper from the print settings as well.
    GtkPrintSettings* existants = webkit_print_operation_get_print_settings(operation);
    // Copying keeps the other settings already chosen. Both branches yield a reference owned here,
    // unlike `existants`, which is borrowed, so the unref below is always due.
    GtkPrintSettings* reglages = existants ? gtk_print_settings_copy(existants) : gtk_print_settings_new();
    gtk_print_settings_set_paper_size(reglages, a4);
    gtk_print_settings_set_orientation(reglages, gtkOrientation);
    webkit_print_operation_set_print_settings(operation, reglages);

    // The operation holds its own references by now; these release ours.
    g_object_unref(reglages);
    g_object_unref(miseEnPage);
    gtk_paper_size_free(a4);
}

namespace {

gboolean surImpression(WebKitWebView*, WebKitPrintOperation* operation, gpointer donnees) {
    mettreEnPageA4(operation, static_cast<const ReglageImpression*>(donnees)->orientation());
    return FALSE;  // not handled here: WebKit opens the user's print dialog with this setup
}

}  // namespace

// The signal keeps only the raw pointer, so `reglage` must outlive the connection. The const_cast
// merely fits gpointer: surImpression reads it as const again.
void brancherImpression(WebKitWebView* vue, const ReglageImpression* reglage) {
    g_signal_connect(vue, "print", G_CALLBACK(surImpression),
                     const_cast<ReglageImpression*>(reglage));
}

}  // namespace ferrolia

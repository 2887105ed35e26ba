/*
 * Lists the system's printers and prints a receipt PDF through GTK, turning GTK's callbacks into
 * plain return values. Both public methods pass a lambda to surBouclePrincipale, which runs it on
 * the main loop while the calling thread waits on a promise with a time limit. For a named printer
 * the lambda looks it up with enumerer, otherwise it opens the print dialog; either way envoyer
 * writes the PDF to a temporary file and sends the job. An Envoi then carries the promise through
 * GTK's callbacks until a status or an error settles it.
 */
#include "impression_ticket_gtk.hpp"

#include <glib/gstdio.h>
#include <unistd.h>
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace ferrolia {

namespace {

// Runs `travail` on the main loop and waits for what it hands to its promise.
template <typename T>
std::optional<T> surBouclePrincipale(std::function<void(std::shared_ptr<std::promise<T>>)> travail,
                                     std::chrono::seconds delai) {
    // Shared, because the work may still be running after the wait below has given up: its late
    // set_value then lands in a state that still exists.
    auto promesse = std::make_shared<std::promise<T>>();
    auto futur = promesse->get_future();
    struct Tache {
        std::function<void(std::shared_ptr<std::promise<T>>)> travail;
        std::shared_ptr<std::promise<T>> promesse;
    };
    // The C callback takes one plain pointer, so the task goes to the heap; release() gives it up,
    // and the callback's unique_ptr takes it back and deletes it after the single run.
    auto tache = std::make_unique<Tache>(Tache{std::move(travail), promesse});
    g_main_context_invoke(
        nullptr,
        [](gpointer donnees) -> gboolean {
            std::unique_ptr<Tache> t(static_cast<Tache*>(donnees));
            t->travail(t->promesse);
            return G_SOURCE_REMOVE;
        },
        tache.release());
    // Giving up does not cancel the work. As this function keeps its own reference to the promise,
    // work that never answers ends in this timeout, not in a broken_promise exception.
    if (futur.wait_for(delai) != std::future_status::ready) return std::nullopt;
    return futur.get();
}

// Must not be copied: the copy would release the same references a second time.
struct Enumeration {
    std::vector<GtkPrinter*> imprimantes;  // references held
    ~Enumeration() {
        for (auto* i : imprimantes) g_object_unref(i);
    }
};

// Every real printer the system knows (the virtual "print to file" kind is left out). Main loop.
std::unique_ptr<Enumeration> enumerer() {
    auto e = std::make_unique<Enumeration>();
    // The final TRUE makes the call wait for the whole listing, so `e` outlives the callbacks and
    // is complete on return.
    gtk_enumerate_printers(
        [](GtkPrinter* imprimante, gpointer donnees) -> gboolean {
            if (!gtk_printer_is_virtual(imprimante))
                static_cast<Enumeration*>(donnees)->imprimantes.push_back(
                    GTK_PRINTER(g_object_ref(imprimante)));
            return FALSE;  // go on
        },
        e.get(), nullptr, TRUE);
    return e;
}

// Returns a new reference that the caller must release.
GtkPageSetup* miseEnPageTicket(const TravailTicket& t) {
    GtkPaperSize* papier = gtk_paper_size_new_custom("ferrolia-ticket", "Ticket", t.largeurMm,
                                                     t.hauteurMm, GTK_UNIT_MM);
    GtkPageSetup* miseEnPage = gtk_page_setup_new();
    gtk_page_setup_set_paper_size(miseEnPage, papier);
    gtk_page_setup_set_orientation(miseEnPage, GTK_PAGE_ORIENTATION_PORTRAIT);
    for (auto* marge : {gtk_page_setup_set_top_margin, gtk_page_setup_set_bottom_margin,
                        gtk_page_setup_set_left_margin, gtk_page_setup_set_right_margin})
        marge(miseEnPage, 0, GTK_UNIT_MM);
    gtk_paper_size_free(papier);
    return miseEnPage;
}

// Outcome of one job, shared by the status signal and the send callback. Whichever speaks first
// settles the promise; `conclu` turns later calls into no-ops, since a second set_value would
// throw std::future_error inside a GTK callback.
struct Envoi {
    std::shared_ptr<std::promise<ImpressionSysteme::Issue>> promesse;
    std::string fichier;
    std::string imprimante;
    bool conclu = false;

    void echouer(const std::string& texte) {
        if (conclu) return;
        conclu = true;
        promesse->set_value({false, "", texte});
    }
    void conclure(GtkPrintStatus statut) {
        if (conclu) return;
        // Pending already counts as success: the caller learns that the queue took the job, not
        // that paper came out. A job going through PENDING, PRINTING and FINISHED settles at the
        // first; the other two return early.
        switch (statut) {
            case GTK_PRINT_STATUS_PENDING:
            case GTK_PRINT_STATUS_PENDING_ISSUE:
            case GTK_PRINT_STATUS_PRINTING:
            case GTK_PRINT_STATUS_FINISHED:
                conclu = true;
                promesse->set_value({true, imprimante, ""});
                break;
            case GTK_PRINT_STATUS_FINISHED_ABORTED:
                // echouer sets `conclu` itself; setting it here first would make echouer return
                // without answering.
                echouer("Impression refusée par « " + imprimante + " » : travail annulé par le système d'impression.");
                break;
            default:
                break;  // still being prepared or sent
        }
    }
};

// Hands the file to the printer's queue; the promise is kept when the print system answered.
void envoyer(GtkPrinter* imprimante, GtkPrintSettings* reglages, GtkPageSetup* miseEnPage,
             const TravailTicket& travail,
             std::shared_ptr<std::promise<ImpressionSysteme::Issue>> promesse) {
    const std::string nom = gtk_printer_get_name(imprimante);
    // GTK hands a job to a queue that refuses jobs without a word (and then calls it finished):
    // the queue's own state, read when the printers were listed just before, tells.
    if (!gtk_printer_is_accepting_jobs(imprimante)) {
        promesse->set_value({false, "", "L'imprimante « " + nom + " » refuse les travaux pour le moment."});
        return;
    }
    if (!gtk_printer_accepts_pdf(imprimante)) {
        promesse->set_value({false, "", "L'imprimante « " + nom + " » n'accepte pas les documents PDF."});
        return;
    }
    gchar* chemin = nullptr;
    GError* erreur = nullptr;
    const int fd = g_file_open_tmp("ferrolia-ticket-XXXXXX.pdf", &chemin, &erreur);
    // A short write counts as a failure too, so a truncated PDF is not sent.
    const bool ecrit = fd >= 0 && write(fd, travail.pdf.data(), travail.pdf.size()) ==
                                      static_cast<ssize_t>(travail.pdf.size());
    if (fd >= 0) close(fd);
    // From here on the promise lives in the Envoi, and `promesse` is empty. An empty `fichier`
    // means that no temporary file was created, so there is none to delete.
    auto envoi = std::make_unique<Envoi>(Envoi{std::move(promesse), chemin ? chemin : "", nom});
    g_free(chemin);
    if (!ecrit) {
        if (!envoi->fichier.empty()) g_unlink(envoi->fichier.c_str());
        // No callback is connected yet, so nothing else can have answered and `conclu` need not be
        // checked.
        envoi->promesse->set_value({false, "", "Ticket non imprimé : fichier temporaire impossible."});
        g_clear_error(&erreur);
        return;
    }
    GtkPrintJob* job = gtk_print_job_new(travail.titre.c_str(), imprimante, reglages, miseEnPage);
    if (!gtk_print_job_set_source_file(job, envoi->fichier.c_str(), &erreur)) {
        g_unlink(envoi->fichier.c_str());
        envoi->promesse->set_value({false, "", std::string("Ticket non imprimé : ") + erreur->message});
        g_clear_error(&erreur);
        g_object_unref(job);
        return;
    }
    // The job counts as accepted once the queue reports it (its state as CUPS gives it), not when
    // GTK has merely handed the file over.
    gtk_print_job_set_track_print_status(job, TRUE);
    g_signal_connect(job, "status-changed", G_CALLBACK(+[](GtkPrintJob* j, gpointer donnees) {
                         auto* en = static_cast<Envoi*>(donnees);
                         const GtkPrintStatus statut = gtk_print_job_get_status(j);
                         en->conclure(statut);
                     }),
                     envoi.get());
    // Sending goes on after this function returns. Ownership of the Envoi passes to the last
    // callback, which deletes the temporary file and then the Envoi.
    gtk_print_job_send(
        job,
        [](GtkPrintJob*, gpointer donnees, const GError* e) {
            auto* en = static_cast<Envoi*>(donnees);
            // The absence of an error settles nothing: success is reported only by a status in
            // conclure.
            if (e != nullptr) en->echouer("Impression refusée par « " + en->imprimante + " » : " + e->message);
        },
        envoi.release(),
        [](gpointer donnees) {
            std::unique_ptr<Envoi> en(static_cast<Envoi*>(donnees));
            g_unlink(en->fichier.c_str());
        });
    g_object_unref(job);
}

// Returns the first visible top-level window, focused or not, or nullptr when none is visible; the
// dialog then has no parent.
GtkWindow* fenetreActive() {
    GList* fenetres = gtk_window_list_toplevels();
    GtkWindow* trouvee = nullptr;
    for (GList* l = fenetres; l != nullptr && trouvee == nullptr; l = l->next)
        if (gtk_widget_get_visible(GTK_WIDGET(l->data))) trouvee = GTK_WINDOW(l->data);
    g_list_free(fenetres);
    return trouvee;
}

}  // namespace

std::vector<ImprimanteSysteme> ImpressionGtk::imprimantes() {
    const auto liste = surBouclePrincipale<std::vector<ImprimanteSysteme>>(
        [](auto promesse) {
            std::vector<ImprimanteSysteme> noms;
            const auto e = enumerer();
            for (auto* i : e->imprimantes)
                noms.push_back({gtk_printer_get_name(i), gtk_printer_is_default(i) == TRUE});
            promesse->set_value(std::move(noms));
        },
        std::chrono::seconds(30));
    // An empty list means either no printer or no answer within 30 seconds.
    return liste.value_or(std::vector<ImprimanteSysteme>{});
}

ImpressionSysteme::Issue ImpressionGtk::imprimer(const std::string& imprimante,
                                                 const TravailTicket& travail) {
    // The lambda copies both arguments: after a timeout the caller's objects may be gone while it
    // still runs.
    const auto issue = surBouclePrincipale<Issue>(
        [imprimante, travail](auto promesse) {
            GtkPageSetup* miseEnPage = miseEnPageTicket(travail);
            GtkPrintSettings* reglages = gtk_print_settings_new();
            gtk_print_settings_set_paper_size(reglages, gtk_page_setup_get_paper_size(miseEnPage));
            gtk_print_settings_set_n_copies(reglages, 1);
            if (!imprimante.empty()) {
                const auto e = enumerer();
                GtkPrinter* choisie = nullptr;
                // With no break, the last of several printers of the same name wins. `e` must stay
                // in scope until envoyer returns, as it holds the references to them.
                for (auto* i : e->imprimantes)
                    if (imprimante == gtk_printer_get_name(i)) choisie = i;
                if (choisie == nullptr)
                    promesse->set_value({false, "", texteImprimanteInconnue(imprimante)});
                else
                    envoyer(choisie, reglages, miseEnPage, travail, promesse);
            } else {
                // The system's dialog, with the receipt's paper; closing it prints nothing.
                GtkWidget* dialogue = gtk_print_unix_dialog_new("Imprimer le ticket", fenetreActive());
                auto* d = GTK_PRINT_UNIX_DIALOG(dialogue);
                gtk_print_unix_dialog_set_page_setup(d, miseEnPage);
                gtk_print_unix_dialog_set_settings(d, reglages);
                // No capability is claimed: the PDF is sent as it is, so the dialog should offer
                // only what the print system can do itself.
                gtk_print_unix_dialog_set_manual_capabilities(d, GtkPrintCapabilities(0));
                if (gtk_dialog_run(GTK_DIALOG(dialogue)) == GTK_RESPONSE_OK &&
                    gtk_print_unix_dialog_get_selected_printer(d) != nullptr) {
                    // These settings are a new object to release; the printer and the page setup
                    // still belong to the dialog, so envoyer must run before gtk_widget_destroy.
                    GtkPrintSettings* choisis = gtk_print_unix_dialog_get_settings(d);
                    envoyer(gtk_print_unix_dialog_get_selected_printer(d), choisis,
                            gtk_print_unix_dialog_get_page_setup(d), travail, promesse);
                    g_object_unref(choisis);
                } else {
                    promesse->set_value({false, "", "Impression annulée."});
                }
                gtk_widget_destroy(dialogue);
            }
            g_object_unref(reglages);
            g_object_unref(miseEnPage);
        },
        // The dialog waits for the user; a queue answers in seconds.
        std::chrono::seconds(imprimante.empty() ? 600 : 60));
    // After a timeout the job may still print, so this result means unknown, not refused.
    return issue.value_or(Issue{false, "", "Le système d'impression ne répond pas : ticket non confirmé."});
}

}  // namespace ferrolia

/*
 * Checks the command by which the page announces its print orientation, and the margin that goes
 * with each orientation. The command writes into a setting object passed at registration, and the
 * tests read that same object after each call.
 */
#include "impression.hpp"

#include <gtest/gtest.h>

#include "commandes_application.hpp"

namespace {

using ferrolia::OrientationPage;
using ferrolia::ReglageImpression;
using ferrolia::TableCommandes;
using nlohmann::json;

TEST(PreparerImpression, RetientLOrientationAnnonceeParLaPage) {
    TableCommandes table;
    ReglageImpression reglage;
    // The table's command acts on this very object, so `reglage` must stay alive as long as
    // commands can run.
    ferrolia::enregistrerCommandeImpression(table, reglage);
    EXPECT_EQ(reglage.orientation(), OrientationPage::Portrait);
    EXPECT_TRUE(table.executer("preparer_impression", json{{"orientation", "landscape"}}).ok());
    EXPECT_EQ(reglage.orientation(), OrientationPage::Paysage);
    EXPECT_TRUE(table.executer("preparer_impression", json{{"orientation", "portrait"}}).ok());
    EXPECT_EQ(reglage.orientation(), OrientationPage::Portrait);
}

TEST(PreparerImpression, RefuseUneAutreValeurSansRienChanger) {
    TableCommandes table;
    ReglageImpression reglage;
    ferrolia::enregistrerCommandeImpression(table, reglage);
    // Landscape is set first because portrait is the default: a refusal that reset the setting
    // would otherwise go unnoticed.
    ASSERT_TRUE(table.executer("preparer_impression", json{{"orientation", "landscape"}}).ok());
    for (const json& args : {json{{"orientation", "Landscape"}}, json{{"orientation", "paysage"}},
                             json{{"orientation", ""}}, json{{"orientation", 1}}, json::object()}) {
        const auto r = table.executer("preparer_impression", args);
        EXPECT_FALSE(r.ok()) << args.dump();
        EXPECT_EQ(reglage.orientation(), OrientationPage::Paysage) << args.dump();
    }
    // The trailing space is not trimmed, so the value matches neither accepted word.
    EXPECT_EQ(table.executer("preparer_impression", json{{"orientation", "portrait "}}).erreur(),
              ferrolia::texteOrientationRefusee());
}

TEST(PreparerImpression, MargesDeLaPageImprimable) {
    EXPECT_EQ(ferrolia::margePageMm(OrientationPage::Portrait), 12.0);
    EXPECT_EQ(ferrolia::margePageMm(OrientationPage::Paysage), 10.0);
}

}  // namespace

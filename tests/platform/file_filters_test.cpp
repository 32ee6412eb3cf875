// The file dialogs' filters: patterns that match names in either case, and the extension a
// bare name takes from the filter chosen in a save dialog.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "platform/file_filters.h"
#include "platform/modal_dialogs.h"

namespace {

TEST(File_Filters, PatternsMatchNamesInEitherCase) {
  EXPECT_EQ(Case_Free_Patterns("*.wfr;*.uba;"), "*.[wW][fF][rR] *.[uU][bB][aA]");
  EXPECT_EQ(Case_Free_Patterns("*.*"), "*.*");
  EXPECT_EQ(Case_Free_Patterns(""), "");
  // What the dialog does with them: each pattern as a wildcard, compared case by case.
  const QStringList patterns = QString::fromStdString(Case_Free_Patterns("*.wfr;*.trg"))
                                   .split(' ');
  const auto matches = [&](const char* name) {
    for (const QString& p : patterns) {
      const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(p));
      if (re.match(QString::fromLatin1(name)).hasMatch()) return true;
    }
    return false;
  };
  for (const char* name : {"Woofer.WFR", "woofer.wfr", "Woofer.Wfr", "cal.TRG"})
    EXPECT_TRUE(matches(name)) << name;
  for (const char* name : {"Woofer.WFX", "Woofer.HIF", "WFR"}) EXPECT_FALSE(matches(name)) << name;
}

TEST(File_Filters, BareNamesTakeTheChosenFiltersExtension) {
  File_Dialog_Request request;
  request.filter = {{"Woofer Files (*.WFR)", "*.wfr"},
                    {"All Drivers", "*.wfr;*.uba;"},
                    {"All Files (*.*)", "*.*"}};
  request.extension_from_filter = true;
  struct Case { const char* path; int filter; const char* named; };
  const Case cases[] = {
      {"/d/Woofer", 0, "/d/Woofer.WFR"},       {"/d/Woofer", 1, "/d/Woofer.WFR"},
      {"/d/Woofer", 2, "/d/Woofer"},           {"/d/Woofer.wfr", 0, "/d/Woofer.wfr"},
      {"/d.old/Woofer", 0, "/d.old/Woofer.WFR"}, {"/d/Woofer", 7, "/d/Woofer"},
      {"/d/", 0, "/d/"}};
  for (const Case& c : cases)
    EXPECT_EQ(Name_With_Filter_Extension(c.path, request, c.filter), c.named) << c.path;
  request.extension_from_filter = false;
  EXPECT_EQ(Name_With_Filter_Extension("/d/Woofer", request, 0), "/d/Woofer");
}

}  // namespace

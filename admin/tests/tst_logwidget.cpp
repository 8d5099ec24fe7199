// The operation log page against the demo platform.
#include "CorvaneTestMain.h"
#include "KptClient.h"
#include "KptClientOrgaManager.h"
#include "LogWidget.h"
#include "OrganizationWidget.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZizariSdk.h"
#include "ZqCalendarWidget.h"
#include "ZqCheckboxComboBox.h"
#include "ZqTableView.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QtTest>

// Searches through the log page and checks both ends: the request as the platform journalled it
// and the rows the table shows. All tests share one platform, filled before the login with 3
// entries of operator and 120 of admin, and the page numbers and the keyword counts rest on those
// entries. Some tests store further entries, so a new one needs a note that the existing keywords
// do not match. Answers that the platform would not give by itself are prepared for a single
// request just before the search.
class TestLogWidget : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void openingSearchesTheLastDayOfEveryone();
    void pagesAreNumberedAcrossPages();
    void typesChooseTheirOptions();
    void keywordRules();
    void emptyResultAndFailure();
    void unknownOptionShowsUnknown();
    void searchToastLeavesTheHeadersFree();
    void pageActionsReadBack();
    void laterEntriesShowOnTheNextSearch();

private:
    int addLogs(const char *user, const char *password, int count, int optionId, const QString &note);
    static ZqTableView *table(LogWidget &page) { return page.findChild<ZqTableView *>("widgetTable"); }
    // The fields of the newest search request in the journal. Call it after the search in
    // question, since any page's search is recorded there.
    QJsonObject lastRequest() const
    {
        return m_harness->journalOf("OstrelGetUserLogRequestMessage").last().toObject()["fields"].toObject();
    }

    std::unique_ptr<PlatformHarness> m_harness;
};

// Log entries of a user, written before the page's program logs in: an
// outside client of the platform's (a bare session of the client library),
// since nothing here depends on which program wrote them.
int TestLogWidget::addLogs(const char *user, const char *password, int count, int optionId, const QString &note)
{
    // Returns how many entries the platform accepted, or -1 when the login fails. Callers compare
    // it with the count they asked for, so either problem fails the test.
    int handle = 0;
    if (KPT_Login("127.0.0.1", m_harness->port(), user, password, &handle, nullptr, nullptr) != 0)
        return -1;
    int added = 0;
    for (int i = 0; i < count; ++i) {
        OstrelAddUserLogRequestMessage request;
        OstrelLog log;
        log.set_log_type_option_id(optionId);
        log.set_log_note(note.toStdString());
        request.setUserLog(log);
        OstrelResponseMessage answer;
        // An entry counts only when its request returns 0; a refused one does not stop the rest.
        added += KPT_SendReqAndRecvResp(handle, request, answer) == 0 ? 1 : 0;
    }
    KPT_Logout(user, handle);
    return added;
}

void TestLogWidget::initTestCase()
{
    m_harness = std::make_unique<PlatformHarness>();
    QVERIFY(m_harness->isRunning());
    QCOMPARE(addLogs("operator", "operator123", 3, 16, "operator preview"), 3);
    // With operator's 3 this makes at least 123 entries, so a third page of 50 has rows to show.
    QCOMPARE(addLogs("admin", "admin123", 120, 1, "admin login"), 120);
    QVERIFY(m_harness->login());
}

void TestLogWidget::openingSearchesTheLastDayOfEveryone()
{
    LogWidget page;
    page.show();
    // The first search follows the showing of the page in its own time, so the rows are waited
    // for.
    QTRY_VERIFY(table(page)->rowCount() > 0);
    const QJsonObject sent = lastRequest();
    QCOMPARE(sent["page_num"].toInt(), 1);
    QCOMPARE(sent["page_size"].toInt(), 50);
    QCOMPARE(sent["user_name"].toString(), QStringLiteral("admin"));
    const QDateTime begin = QDateTime::fromString(sent["begin_time"].toString(), "yyyy-MM-dd hh:mm:ss");
    // The page took its time a little earlier than this line does; two minutes allow for a slow
    // run.
    QVERIFY(qAbs(begin.secsTo(QDateTime::currentDateTime().addDays(-1))) < 120);
    QVector<Node> all;
    KptClient::getInstance()->getLogTypeOptionNodes(all);
    // With nothing narrowed down, the request lists the id of every known option rather than
    // leaving the list empty.
    QCOMPARE(sent["log_type_option_ids"].toArray().size(), all.size());
    // Logs of admin and of operator both show for admin.
    page.search(1, 200);
    // A page of 200 has room for all 123 seeded entries, while one of 50 could be filled by
    // admin's alone. Column 1 holds the user's name.
    QStringList users;
    for (int row = 0; row < table(page)->rowCount(); ++row)
        users << table(page)->getItemText(row, 1);
    QVERIFY(users.contains("admin") && users.contains("operator"));
}

void TestLogWidget::pagesAreNumberedAcrossPages()
{
    LogWidget page;
    page.slotGoToPage(3, 50);
    QVERIFY(table(page)->rowCount() > 0);
    // The number goes on from the pages before: (3 - 1) * 50 + 0 + 1 = 101 for the first row.
    QCOMPARE(table(page)->getItemText(0, 0), QStringLiteral("101"));
    QCOMPARE(table(page)->getItemText(1, 0), QStringLiteral("102"));
}

void TestLogWidget::typesChooseTheirOptions()
{
    LogWidget page;
    auto *types = page.findChild<ZqCheckboxComboBox *>("comboBoxLogType");
    auto *options = page.findChild<ZqCheckboxComboBox *>("comboBoxLogTypeOption");
    // One type checked, no option: that type's options.
    types->AllCheckBoxState(false);
    options->AllCheckBoxState(false);
    QVector<Node> typeNodes;
    KptClient::getInstance()->getLogTypeNodes(typeNodes);
    QVERIFY(!typeNodes.isEmpty());
    // The node carries its record as an untyped pointer. The cast holds because these nodes come
    // from getLogTypeNodes; those of the options point to OstrelLogTypeOption.
    const auto *firstType = static_cast<const OstrelLogType *>(typeNodes.first().object);
    QStandardItemModel *model = qobject_cast<QStandardItemModel *>(types->model());
    QVERIFY(model);
    // The entry is found by its text, so it does not matter at which row the combo box keeps it.
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->item(row)->text() == typeNodes.first().name)
            model->item(row)->setCheckState(Qt::Checked);
    }
    page.on_pushButtonSearch_clicked();
    QVector<Node> all;
    KptClient::getInstance()->getLogTypeOptionNodes(all);
    QSet<int> expected;
    // The expected ids are worked out from the full option list, by the type each option belongs
    // to, and not read back from the page.
    for (const Node &node : all) {
        const auto *option = static_cast<const OstrelLogTypeOption *>(node.object);
        if (option->get_log_type_id() == firstType->get_id())
            expected << option->get_id();
    }
    // Compared as sets, because the order in which the ids are sent does not matter.
    QSet<int> sentIds;
    for (const QJsonValue &id : lastRequest()["log_type_option_ids"].toArray())
        sentIds << id.toInt();
    QCOMPARE(sentIds, expected);
    // No type and no option: all.
    types->AllCheckBoxState(false);
    options->AllCheckBoxState(false);
    page.on_pushButtonSearch_clicked();
    QCOMPARE(lastRequest()["log_type_option_ids"].toArray().size(), all.size());
}

void TestLogWidget::keywordRules()
{
    LogWidget page;
    auto *key = page.findChild<QLineEdit *>("lineEditKey");
    // A keyword of blanks counts as none: the search is still sent, with an empty keyword.
    key->setText("    ");
    page.on_pushButtonSearch_clicked();
    QCOMPARE(lastRequest()["keyword"].toString(), QString());
    // The refused keyword below must send nothing, which shows as an unchanged number of
    // journalled requests.
    const int before = m_harness->journalOf("OstrelGetUserLogRequestMessage").size();
    // 21 characters are too many. The page empties the field and explains itself in the
    // placeholder, which then differs from the usual TK_OnlyRemark.
    key->setText(QString(21, 'k'));
    page.on_pushButtonSearch_clicked();
    QCOMPARE(m_harness->journalOf("OstrelGetUserLogRequestMessage").size(), before);
    QVERIFY(key->text().isEmpty());
    QVERIFY(!key->placeholderText().isEmpty() && key->placeholderText() != "TK_OnlyRemark");
    key->setText("preview");
    page.on_pushButtonSearch_clicked();
    // Finds the three notes "operator preview", so a part of the note is enough to match.
    QCOMPARE(table(page)->rowCount(), 3);
}

void TestLogWidget::emptyResultAndFailure()
{
    LogWidget page;
    page.on_pushButtonSearch_clicked();
    const int rows = table(page)->rowCount();
    QVERIFY(rows > 0);
    // One search is answered with an error code. The rows of the search before must stay, unlike
    // after a search that succeeds and finds nothing, which empties the table.
    QVERIFY(m_harness->control(
        { "answer", "--class", "OstrelGetUserLogRequestMessage", "--code", "-7009", "--times", "1" }));
    page.on_pushButtonSearch_clicked();
    QTRY_COMPARE(toastText(), QStringLiteral("TK_GetUerLogMsgFailed"));
    QCOMPARE(table(page)->rowCount(), rows);
    page.findChild<QLineEdit *>("lineEditKey")->setText("nothing-like-it");
    page.on_pushButtonSearch_clicked();
    QCOMPARE(table(page)->rowCount(), 0);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_NoRecords"));
}

void TestLogWidget::unknownOptionShowsUnknown()
{
    QCOMPARE(addLogs("admin", "admin123", 1, 999, "unknown option"), 1);
    LogWidget page;
    page.findChild<QLineEdit *>("lineEditKey")->setText("unknown option");
    // Option 999 is in no list: search it by the answer alone.
    QVERIFY(m_harness->control({ "answer", "--class", "OstrelGetUserLogRequestMessage", "--with",
        R"({"paging":{"page_num":1,"page_count":1,"page_size":50,"total_count":1},"logs":[{"id":1,"create_time":"2026-12-01 08:00:00","user_name":"admin","log_type_option_id":999,"log_note":"x"}]})",
        "--times", "1" }));
    page.on_pushButtonSearch_clicked();
    QCOMPARE(table(page)->rowCount(), 1);
    // Column 3 shows the option's name. No option has the id 999, so the page falls back to its
    // text for unknown ones.
    QCOMPARE(table(page)->getItemText(0, 3), QStringLiteral("TK_Unknown"));
}

// The toast of a search shows over the rows, below the headers it would
// otherwise cover; it is looked at when it shows, wherever its slide is.
void TestLogWidget::searchToastLeavesTheHeadersFree()
{
    LogWidget page;
    page.resize(1280, 720);
    page.show();
    QTRY_VERIFY(table(page)->rowCount() > 0);
    // The position is read only once the toast of this search is up.
    QTRY_COMPARE(toastText(), QStringLiteral("TK_SearchFinised"));
    ZqMessageBoxFlowDownWidget *toast = ZqMessageBoxFlowDownWidget::instance();
    QVERIFY(toast && toast->isVisible());
    const QHeaderView *header = table(page)->tableWidget()->horizontalHeader();
    // Both positions are converted to the page's coordinates, as the toast and the header have
    // different parents. The point at the header's height is its lower edge.
    const int headerBottom = header->mapTo(&page, QPoint(0, header->height())).y();
    QVERIFY2(toast->mapTo(&page, QPoint(0, 0)).y() >= headerBottom,
        qPrintable(QStringLiteral("toast at %1, headers end at %2")
                       .arg(toast->mapTo(&page, QPoint(0, 0)).y())
                       .arg(headerBottom)));
}

// What a page reports reads back here: an organization added and deleted
// through the organization page shows as the administrator's AddGroup and
// DelGroup with its name.
void TestLogWidget::pageActionsReadBack()
{
    const QString name = QStringLiteral("Logged orga");
    OrganizationWidget organizations;
    OstrelGroup orga;
    orga.set_group_name(name.toStdString());
    orga.set_parent_id(1);
    QVERIFY(organizations.slotAddOrUpdateOrg(orga));
    Node node;
    // The later steps need the id of the new organization, which orga carries once it has been
    // added.
    node.id = orga.get_id();
    // Confirming takes no argument: it deletes the organization clicked last, so the click has to
    // come first.
    organizations.slotOrgaTreeItemClicked(node);
    organizations.slotConfirmDeleteOrg();
    QVERIFY(!KptClient::getInstance()->getOrgaInfoById(orga.get_id()));
    LogWidget page;
    page.findChild<QLineEdit *>("lineEditKey")->setText(name);
    QStringList rows;
    // The log thread sends the entries in its own time.
    const auto searched = [&] {
        // Each attempt asks the platform anew, as entries that arrive later do not appear in a
        // table already filled.
        page.on_pushButtonSearch_clicked();
        rows.clear();
        for (int row = 0; row < table(page)->rowCount(); ++row)
            rows << QStringList { table(page)->getItemText(row, 1), table(page)->getItemText(row, 3),
                table(page)->getItemText(row, 4) }
                        .join(QLatin1Char('|'));
        // The two entries may come in either order. Sorted, AddGroup stands before DelGroup.
        rows.sort();
        return rows.size() == 2;
    };
    // Tries again for up to 10 seconds, and on failure prints the rows of the last attempt.
    QTRY_VERIFY2_WITH_TIMEOUT(searched(), qPrintable(rows.join(", ")), 10000);
    QCOMPARE(rows,
        QStringList({ "admin|DB.OstrelLogTypeOption.LogTypeOptionName.AddGroup|"
                      "DB.OstrelLogTypeOption.LogTypeOptionName.AddGroup[Logged orga]",
            "admin|DB.OstrelLogTypeOption.LogTypeOptionName.DelGroup|"
            "DB.OstrelLogTypeOption.LogTypeOptionName.DelGroup[Logged orga]" }));
}

// The page's "last day" ends when it searches, not when it was opened: an
// entry of any kind stored since then shows on the next search (on show or
// by the button); a range the operator picked stays as picked.
void TestLogWidget::laterEntriesShowOnTheNextSearch()
{
    LogWidget page;
    page.show();
    QTRY_VERIFY(table(page)->rowCount() > 0);
    const QDateTime opened = QDateTime::currentDateTime();
    // Times are sent in whole seconds, so the test waits until the clock is at least two further:
    // opened at second 10, it goes on at 12. An end time kept from the opening would then lie
    // before the new entry.
    QTRY_VERIFY(QDateTime::currentDateTime().toSecsSinceEpoch() > opened.toSecsSinceEpoch() + 1);
    QCOMPARE(addLogs("admin", "admin123", 1, 12, "later device"), 1);
    auto *key = page.findChild<QLineEdit *>("lineEditKey");
    key->setText("later device");
    page.on_pushButtonSearch_clicked();
    QCOMPARE(table(page)->rowCount(), 1);
    QCOMPARE(table(page)->getItemText(0, 4), QStringLiteral("later device"));
    const QDateTime end = QDateTime::fromString(lastRequest()["end_time"].toString(), "yyyy-MM-dd hh:mm:ss");
    QVERIFY(end.toSecsSinceEpoch() > opened.toSecsSinceEpoch());

    // A range picked in the calendar is kept for the next searches.
    auto *calendar = page.findChild<ZqCalendarWidget *>();
    QVERIFY(calendar);
    const QDateTime from = opened.addDays(-2);
    // Plays the operator's choice by sending the calendar's own signal, with a range from two days
    // to one day before the opening.
    emit calendar->signalDataTimeChanged(from, opened.addDays(-1));
    page.on_pushButtonSearch_clicked();
    QCOMPARE(lastRequest()["begin_time"].toString(), from.toString("yyyy-MM-dd hh:mm:ss"));
    // The keyword still matches the entry stored above, but the picked range ended a day before
    // it. A row here would mean the end had been moved to the present.
    QCOMPARE(table(page)->rowCount(), 0);
}

CORVANE_TEST_MAIN(TestLogWidget)
#include "tst_logwidget.moc"

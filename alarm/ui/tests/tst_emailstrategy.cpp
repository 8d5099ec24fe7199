/*
 * Drives the e-mail strategy page and its editor against a demo platform: it fills the editor's
 * fields by object name, clicks its buttons and judges the outcome by the toast, the platform's
 * request journal and the stored strategies. One platform serves the whole run while the page is
 * rebuilt for each test, so strategies and journal entries pile up from test to test. Tests
 * therefore compare with counts taken beforehand or read the journal's last entry. The toast is
 * forgotten before a click whose toast is awaited, since an old text could satisfy the wait.
 */
#include "CorvaneTestMain.h"
#include "EditorFields.h"
#include "EditorSaveCheck.h"
#include "EmailStrategyWidget.h"
#include "FormEmailStrategy.h"
#include "KPTClientAIManager.h"
#include "LogCapture.h"
#include "OstrelJson.h"
#include "PlatformHarness.h"
#include "ToastSeen.h"
#include "ZqMessageBoxFlowDownWidget.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <memory>

namespace {

// Typed into new editors and put into strategies stored directly. The log test searches the
// captured log for this exact text, so it must stay a string that would not turn up there for
// another reason.
const char kPassword[] = "s3cret-Pw";

// Stores a strategy on the platform; its id.
int addStrategy(const std::string &name, const std::vector<std::string> &recipients)
{
    // Goes to the platform through the manager and past the editor, so a test can store what the
    // editor's own rules might not let through, such as an empty name or seven recipients.
    ST_MailStrategy strategy;
    strategy.strategy_name = name;
    strategy.smtp_host = "10.0.0.9";
    strategy.smtp_port = 25;
    strategy.sender = "nvr@example.test";
    strategy.password = kPassword;
    strategy.recipients = recipients;
    OstrelAddMailStrategyRequestMessage add;
    add.setMailStrategy(strategy);
    OstrelAddMailStrategyResponseMessage added;
    // A failed call gives -1, so the callers' check for an id above 0 covers both a refused
    // request and a missing id.
    return KPTClientAIManager::getInstance()->addEmailStrategy(add, added) ? added.id : -1;
}

} // namespace

// The e-mail strategy page and editor against the demo platform.
class TestEmailStrategy : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: the first two run once around the whole run, init and
    // cleanup around each test function and each of its data rows.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    // Qt Test runs the slots in the order declared here. This one counts on exactly two
    // strategies, so it has to stay ahead of the tests that add some.
    void seededStrategiesSaveUnchanged();
    void unnamedStrategyGetsDefaultName();
    void fifthRowDisablesAdd();
    void refusedInput_data();
    void refusedInput();
    void connectivityTest_data();
    void connectivityTest();
    void otherResultShowsItsErrorText();
    void appliedTwiceAddsOnceThenModifies();
    void failedDeleteKeepsTheStrategy();
    void everyRecipientIsShownAndSaved();
    void passwordNeverShownOrLogged();
    void saveSendsAndStoresOneField_data();
    void saveSendsAndStoresOneField();

private:
    // A new strategy's editor on a shown page, filled with a valid form.
    EmailStrategyWidget *newStrategy();
    // Searches below the given editor, not the whole page, so equal object names elsewhere on the
    // page do not matter. The result is null when no child has that name and type, and the tests
    // use it unchecked: a widget renamed in the form has to be renamed here too.
    template <typename T> T *field(EmailStrategyWidget *editor, const char *name) const
    {
        return editor->findChild<T *>(QLatin1String(name));
    }

    // Lives from initTestCase to cleanupTestCase. What a test stores on it is still there for the
    // next one.
    std::unique_ptr<PlatformHarness> m_platform;
    // Owned here without a parent: created in init, deleted in cleanup. Tests that call those two
    // themselves get a different page afterwards.
    FormEmailStrategy *m_page = nullptr;
    // Outlives the single data rows, because Qt Test runs them all on the same object; the
    // preparing saves of the one-field test are thus done once, not per row.
    bool m_isFirstStrategySaved = false;
};

// A check that fails here makes Qt Test skip the test functions, so none runs without a login.
void TestEmailStrategy::initTestCase()
{
    m_platform = std::make_unique<PlatformHarness>();
    QVERIFY(m_platform->login());
}

// Runs after the last cleanup, so the page is gone before the platform it talks to.
void TestEmailStrategy::cleanupTestCase()
{
    m_platform.reset();
}

// Waits for the list because the tests select rows and count them at once. At least one strategy
// must therefore be left on the platform by the test before; with an empty list the wait times out
// and the test fails.
void TestEmailStrategy::init()
{
    m_page = new FormEmailStrategy;
    m_page->show();
    QTRY_VERIFY(m_page->strategyList()->count() > 0);
}

// Also called inside tests, followed by init, to get a page that loads the strategies anew.
// Setting the pointer to null keeps a later delete harmless, and pointers to the old page's
// widgets must not be used after it.
void TestEmailStrategy::cleanup()
{
    delete m_page;
    m_page = nullptr;
}

// Leaves the port, user name, transport and picture quality as the new editor presents them, so
// the tests that expect a successful save or connection test also rely on those defaults being
// valid. The form starts with one recipient row, which is filled here.
EmailStrategyWidget *TestEmailStrategy::newStrategy()
{
    m_page->slot_addStrategy();
    EmailStrategyWidget *editor = m_page->currentEditor();
    field<QLineEdit>(editor, "lineEditName")->setText("Night desk");
    field<QLineEdit>(editor, "lineEditSmtpAddress")->setText("10.0.0.9");
    field<QLineEdit>(editor, "lineEditSendPeople")->setText("nvr@example.test");
    field<QLineEdit>(editor, "lineEditPassword")->setText(kPassword);
    field<QLineEdit>(editor, "lineEditRecipient_1")->setText("guard@example.test");
    return editor;
}

// Every mail strategy of the demo passes the editor's checks, and saved
// unchanged it sends nothing: no request, no operation log entry, no stored
// row changed; the page says so. Runs first: the strategies are those of the
// fixture.
void TestEmailStrategy::seededStrategiesSaveUnchanged()
{
    // Read through the manager and not from the page, so that there is an independent copy to
    // compare the page's ids and the final state with.
    OstrelGetMailStrategyResponseMessage seeded;
    QVERIFY(KPTClientAIManager::getInstance()->getEmailStrategy(seeded));
    QCOMPARE(seeded.mail_strategies.size(), size_t(2));
    QCOMPARE(m_page->strategyList()->count(), 2);
    // Requests still under way from opening the page are let finish before the snapshot; one that
    // landed later would look like an effect of the saves.
    QVERIFY(PlatformHarness::settleRequests());
    const QMap<QString, QStringList> rowsBefore = m_platform->storedRows();
    const int logsBefore = m_platform->journalOf("OstrelAddUserLogRequestMessage").size();
    for (int row = 0; row < 2; ++row) {
        const ST_MailStrategy &strategy = seeded.mail_strategies[row];
        const QString name = QString::fromStdString(strategy.strategy_name);
        m_page->strategyList()->setCurrentRow(row);
        EmailStrategyWidget *editor = m_page->currentEditor();
        QCOMPARE(editor->getStrategyId(), strategy.id);
        // Taken anew for each strategy, so a request that should not have been sent is pinned to
        // the row that caused it.
        const int sets = m_platform->journalOf("OstrelSetMailStrategyRequestMessage").size();
        // Both rows expect the same toast. Without this the second pass would accept the first
        // one's text before its own save had answered.
        forgetToasts();
        QTest::mouseClick(field<QPushButton>(editor, "pushButtonSave"), Qt::LeftButton);
        QTRY_VERIFY2(!toastText().isEmpty(), qPrintable(name));
        QVERIFY2(toastText() == QStringLiteral("TK_NothingChanged"), qPrintable(name + ": " + toastText()));
        QCOMPARE(m_platform->journalOf("OstrelSetMailStrategyRequestMessage").size(), sets);
    }
    // Gives an unwanted log entry or a late write time to arrive, as it would otherwise be missed
    // by the comparisons below.
    QVERIFY(PlatformHarness::settleRequests());
    QCOMPARE(m_platform->journalOf("OstrelAddUserLogRequestMessage").size(), logsBefore);
    // An empty result stands for no difference between the two snapshots; otherwise the text names
    // the change and becomes the failure message.
    const QString changed = PlatformHarness::firstRowChange(rowsBefore, m_platform->storedRows());
    QVERIFY2(changed.isEmpty(), qPrintable(changed));
    OstrelGetMailStrategyResponseMessage stored;
    QVERIFY(KPTClientAIManager::getInstance()->getEmailStrategy(stored));
    QCOMPARE(stored.mail_strategies.size(), seeded.mail_strategies.size());
    for (size_t i = 0; i < stored.mail_strategies.size(); ++i) {
        // Compared as JSON so that the whole record is covered by one comparison and can be
        // printed on failure. The pairing goes by index, so the platform has to return the
        // strategies in the same order both times.
        const QJsonObject after = ostrel::recordToJson(stored.mail_strategies[i]);
        QVERIFY2(after == ostrel::recordToJson(seeded.mail_strategies[i]),
            qPrintable(QJsonDocument(after).toJson(QJsonDocument::Compact)));
    }
}

// The default name carries the row's position counted from 1: with two strategies listed before,
// the new one sits at index 2 and reads TK_FaceStrategy3.
void TestEmailStrategy::unnamedStrategyGetsDefaultName()
{
    const int before = m_page->strategyList()->count();
    QVERIFY(addStrategy("", { "a@example.test" }) > 0);
    // The strategy was stored without the page's knowledge, so a new page is built to load it.
    cleanup();
    init();
    QCOMPARE(m_page->strategyList()->count(), before + 1);
    const QString expected = QStringLiteral("TK_FaceStrategy%1").arg(before + 1);
    QCOMPARE(m_page->strategyList()->item(before)->text(), expected);
    // The editor has to show the same default as the list, not the empty name that was stored.
    m_page->strategyList()->setCurrentRow(before);
    QCOMPARE(field<QLineEdit>(m_page->currentEditor(), "lineEditName")->text(), expected);
}

void TestEmailStrategy::fifthRowDisablesAdd()
{
    // A new editor has one recipient row, so four clicks on that row's button make five. The
    // button is checked before each click, as a disabled one would ignore the click and leave the
    // count short.
    EmailStrategyWidget *editor = newStrategy();
    auto *add = field<QPushButton>(editor, "pushButtonRecipient_1");
    for (int i = 0; i < 4; ++i) {
        QVERIFY(add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
    }
    QCOMPARE(editor->recipientRowCount(), 5);
    QVERIFY(!add->isEnabled());
    // While the first row's button adds rows, the one on the third row has to make room again,
    // which the freed add button shows.
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonRecipient_3"), Qt::LeftButton);
    QVERIFY(add->isEnabled());
}

void TestEmailStrategy::refusedInput_data()
{
    // Each data row spoils one input and keeps the others valid, so the expected toast belongs to
    // that input.
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("recipient");
    QTest::addColumn<QString>("toast");
    // The server has to be given as a numeric address; a name that a resolver could look up is
    // still refused.
    QTest::newRow("host name") << "smtp.example.com"
                               << "25"
                               << "a@x.test"
                               << "TK_InvalidIpAddress";
    // Read as a number this is 525, well within the port range, so what gets it refused is the
    // zero in front.
    QTest::newRow("leading zero") << "10.0.0.9"
                                  << "0525"
                                  << "a@x.test"
                                  << "TK_DevPortInvalidate";
    // Five digits pass for a port by length, but 65535 is the highest a 16-bit port number can
    // hold.
    QTest::newRow("above 65535") << "10.0.0.9"
                                 << "70000"
                                 << "a@x.test"
                                 << "TK_DevPortInvalidate";
    // Row 1 is emptied here and the test adds a second empty one, so there are two rows and still
    // no recipient.
    QTest::newRow("empty rows only") << "10.0.0.9"
                                     << "25"
                                     << ""
                                     << "TK_RecipientNoEmpty";
}

void TestEmailStrategy::refusedInput()
{
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, recipient);
    QFETCH(QString, toast);
    EmailStrategyWidget *editor = newStrategy();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonRecipient_1"), Qt::LeftButton); // an empty row 2
    field<QLineEdit>(editor, "lineEditSmtpAddress")->setText(address);
    field<QLineEdit>(editor, "lineEditSmtpProt")->setText(port);
    field<QLineEdit>(editor, "lineEditRecipient_1")->setText(recipient);
    // Counted after the form is filled and before the first click, so that both buttons together
    // are held to sending nothing.
    const int adds = m_platform->journalOf("OstrelAddMailStrategyRequestMessage").size();
    const int tests = m_platform->journalOf("OstrelTestMailConnectivityRequestMessage").size();
    // Saving and testing the connection must apply the same checks and give the same message. The
    // toast is forgotten in between because both clicks expect an equal text, and the second wait
    // would otherwise pass on the first one's.
    for (const char *button : { "pushButtonSave", "pushButtonEmailTest_1" }) {
        forgetToasts();
        QTest::mouseClick(field<QPushButton>(editor, button), Qt::LeftButton);
        QTRY_COMPARE(toastText(), toast);
    }
    QCOMPARE(m_platform->journalOf("OstrelAddMailStrategyRequestMessage").size(), adds);
    QCOMPARE(m_platform->journalOf("OstrelTestMailConnectivityRequestMessage").size(), tests);
}

void TestEmailStrategy::connectivityTest_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QStringList>("recipients");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("transport");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("kind");
    // Held as plain int because the data column is of that type and toastKind is compared with it.
    const int success = ZqMessageBoxFlowDownWidget::Success;
    const int warning = ZqMessageBoxFlowDownWidget::Warning;
    // The message is one text put together from parts: the success text, then the failed recipient
    // with its row number counted from 1, here 2. One failure among three recipients already turns
    // the kind from success to warning.
    QTest::newRow("second of three fails")
        << "10.0.0.9" << QStringList { "a@x.test", "fail@x.test", "c@x.test" } << "pw" << 0
        << "TK_MailTestSuccessTK_Recipient2TK_SendFail" << warning;
    // The outcome hangs on the password typed here, not on the transport; index 1 is used so that
    // this transport is covered as well.
    QTest::newRow("wrong password") << "10.0.0.9" << QStringList { "a@x.test" } << "wrong" << 1
                                    << "TK_LoginMailError" << warning;
    QTest::newRow("unreachable server")
        << "192.0.2.7" << QStringList { "a@x.test" } << "pw" << 0 << "TK_InitMailError" << warning;
    // The last of the three transport indexes used here; together with the rows for 0 and 1 it
    // shows that each is sent as the index plus one.
    QTest::newRow("starttls") << "10.0.0.9" << QStringList { "a@x.test" } << "pw" << 2
                              << "TK_MailTestSuccess" << success;
    QTest::newRow("every recipient reached")
        << "10.0.0.9" << QStringList { "a@x.test", "c@x.test" } << "pw" << 0 << "TK_MailTestSuccess" << success;
}

void TestEmailStrategy::connectivityTest()
{
    QFETCH(QString, host);
    QFETCH(QStringList, recipients);
    QFETCH(QString, password);
    QFETCH(int, transport);
    QFETCH(QString, toast);
    QFETCH(int, kind);
    EmailStrategyWidget *editor = newStrategy();
    // Starts at 1 because the form already has its first row: three recipients need two clicks.
    for (int i = 1; i < recipients.size(); ++i)
        QTest::mouseClick(field<QPushButton>(editor, "pushButtonRecipient_1"), Qt::LeftButton);
    // The fields are numbered from 1 and the list from 0, so recipients[0] goes into
    // lineEditRecipient_1. The rows have to exist before this loop, or the lookup finds no field.
    for (int i = 0; i < recipients.size(); ++i)
        field<QLineEdit>(editor, qPrintable(QStringLiteral("lineEditRecipient_%1").arg(i + 1)))
            ->setText(recipients[i]);
    field<QLineEdit>(editor, "lineEditSmtpAddress")->setText(host);
    field<QLineEdit>(editor, "lineEditPassword")->setText(password);
    field<QComboBox>(editor, "comboBoxTranMode")->setCurrentIndex(transport);
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonEmailTest_1"), Qt::LeftButton);
    QTRY_COMPARE(toastText(), toast);
    QCOMPARE(toastKind(), kind);
    // Read after the toast has appeared, when the request has been answered, so the last entry is
    // the one of this click.
    const QJsonObject sent
        = m_platform->journalOf("OstrelTestMailConnectivityRequestMessage").last()["fields"].toObject();
    // The combo box counts from 0 and the request from 1: index 2 goes out as trans_mode 3.
    QCOMPARE(sent["trans_mode"].toInt(), transport + 1);
    QCOMPARE(sent["recipients"].toArray().size(), recipients.size());
}

void TestEmailStrategy::otherResultShowsItsErrorText()
{
    EmailStrategyWidget *editor = newStrategy();
    // Sets the answer to this request class until it is cleared, so it has to be in place before
    // the click. The result is one the editor has no text of its own for among the cases above.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelTestMailConnectivityRequestMessage", "--with",
        R"({"result": -5020})" }));
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonEmailTest_1"), Qt::LeftButton);
    // Cleared before the toast is checked: a failing check leaves the function at once, and the
    // prepared answer would then spoil later connection tests. The request must have reached the
    // platform by the time the click returns.
    QVERIFY(
        m_platform->control({ "answer", "--class", "OstrelTestMailConnectivityRequestMessage", "--clear" }));
    QTRY_VERIFY2(toastText().endsWith(QStringLiteral("(-5020)")), qPrintable(toastText()));
    // The message for a partly failed test begins with the success text, so its absence has to be
    // checked apart from the code at the end.
    QVERIFY(!toastText().contains(QStringLiteral("TK_MailTestSuccess")));
}

void TestEmailStrategy::appliedTwiceAddsOnceThenModifies()
{
    EmailStrategyWidget *editor = newStrategy();
    const int adds = m_platform->journalOf("OstrelAddMailStrategyRequestMessage").size();
    const int sets = m_platform->journalOf("OstrelSetMailStrategyRequestMessage").size();
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonSave"), Qt::LeftButton);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_MailAddSuccess"));
    // The editor has to take over the id the platform gave. Without it the next save would count
    // as a new strategy and add a second one.
    QVERIFY(editor->getStrategyId() > 0);
    // Applied again unchanged, it sends nothing; changed, it is modified.
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonSave"), Qt::LeftButton);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_NothingChanged"));
    // Still the count from the start: the first save went out as an add and the second not at all.
    QCOMPARE(m_platform->journalOf("OstrelSetMailStrategyRequestMessage").size(), sets);
    field<QLineEdit>(editor, "lineEditRecipient_1")->setText("desk@example.test");
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonSave"), Qt::LeftButton);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_MailModifySuccess"));
    // Three saves make one add and one modify; the unchanged one in the middle shows in neither
    // count.
    QCOMPARE(m_platform->journalOf("OstrelAddMailStrategyRequestMessage").size(), adds + 1);
    QCOMPARE(m_platform->journalOf("OstrelSetMailStrategyRequestMessage").size(), sets + 1);
    QCOMPARE(m_page->strategyList()->currentItem()->text(), QStringLiteral("Night desk"));

    // Deleting it now removes it on the platform too.
    const int savedId = editor->getStrategyId();
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonDelete"), Qt::LeftButton);
    QTRY_COMPARE(toastText(), QStringLiteral("TK_DeleteSuccess"));
    // The request takes a list of ids, and it must hold this strategy's id alone, or others would
    // be deleted with it.
    const QJsonArray ids
        = m_platform->journalOf("OstrelDelMailStrategyRequestMessage").last()["fields"]["list_id"].toArray();
    QCOMPARE(ids, QJsonArray { savedId });
}

// Works on the first strategy of the demo, which the one-field test needs later; the refused
// delete leaves it in place.
void TestEmailStrategy::failedDeleteKeepsTheStrategy()
{
    const int count = m_page->strategyList()->count();
    m_page->strategyList()->setCurrentRow(0);
    EmailStrategyWidget *editor = m_page->currentEditor();
    QVERIFY(m_platform->control(
        { "answer", "--class", "OstrelDelMailStrategyRequestMessage", "--code", "-6047" }));
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonDelete"), Qt::LeftButton);
    // Withdrawn before the first comparison, because a check that fails ends the test and would
    // leave every later delete refused.
    QVERIFY(m_platform->control({ "answer", "--class", "OstrelDelMailStrategyRequestMessage", "--clear" }));
    QCOMPARE(m_page->strategyList()->count(), count);
    // Compares the pointer: the same editor object has to stay current, so a page that removed it
    // and built another would not pass.
    QCOMPARE(m_page->currentEditor(), editor);
    QTRY_VERIFY(toastText().contains(QStringLiteral("-6047")));
    // A refused request counts as an error, where a connection test with a bad outcome is a
    // warning.
    QCOMPARE(toastKind(), int(ZqMessageBoxFlowDownWidget::Error));
}

void TestEmailStrategy::everyRecipientIsShownAndSaved()
{
    // Two more than the add button allows. A strategy stored by other means can hold that many,
    // and the editor must not cut it to five.
    const std::vector<std::string> seven { "r1@x.test", "r2@x.test", "r3@x.test", "r4@x.test", "r5@x.test",
        "r6@x.test", "r7@x.test" };
    QVERIFY(addStrategy("Seven", seven) > 0);
    cleanup();
    init();
    // Relies on the list showing the newest strategy last.
    const int row = m_page->strategyList()->count() - 1;
    m_page->strategyList()->setCurrentRow(row);
    EmailStrategyWidget *editor = m_page->currentEditor();
    QCOMPARE(editor->recipientRowCount(), 7);
    QCOMPARE(field<QLineEdit>(editor, "lineEditRecipient_7")->text(), QStringLiteral("r7@x.test"));
    // Asks whether the field would show if the editor did, so a row that exists but was left
    // hidden is caught whether or not the page itself is on screen.
    QVERIFY(field<QLineEdit>(editor, "lineEditRecipient_7")->isVisibleTo(editor));
    // The limit has to hold above five too, not just at exactly five.
    QVERIFY(!field<QPushButton>(editor, "pushButtonRecipient_1")->isEnabled());
    // The last recipient changed: every one goes back, the changed one as typed.
    field<QLineEdit>(editor, "lineEditRecipient_7")->setText("r7@y.test");
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonSave"), Qt::LeftButton);
    const QJsonObject sent = m_platform->journalOf("OstrelSetMailStrategyRequestMessage")
                                 .last()["fields"]["mail_strategy"]
                                 .toObject();
    // Compares order as well as content, so a recipient dropped, moved or sent twice fails the
    // test.
    QCOMPARE(sent["recipients"].toArray(),
        QJsonArray({ "r1@x.test", "r2@x.test", "r3@x.test", "r4@x.test", "r5@x.test", "r6@x.test", "r7@y.test" }));
}

void TestEmailStrategy::passwordNeverShownOrLogged()
{
    // Created before the editor, so that logging done while the form is opened and filled is
    // captured along with that of the two requests.
    LogCapture capture;
    EmailStrategyWidget *editor = newStrategy();
    QCOMPARE(field<QLineEdit>(editor, "lineEditPassword")->echoMode(), QLineEdit::Password);
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonSave"), Qt::LeftButton);
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonEmailTest_1"), Qt::LeftButton);
    QCOMPARE(capture.count(QLatin1String(kPassword)), 0);
    const QJsonObject added = m_platform->journalOf("OstrelAddMailStrategyRequestMessage")
                                  .last()["fields"]["mail_strategy"]
                                  .toObject();
    // The journal replaces a password by this mask. Finding it shows that the request was recorded
    // without the plain text, though not which password was sent.
    QCOMPARE(added["password"].toString(), QStringLiteral("***"));
    const QJsonObject tested
        = m_platform->journalOf("OstrelTestMailConnectivityRequestMessage").last()["fields"].toObject();
    QCOMPARE(tested["password"].toString(), QStringLiteral("***"));
}

// Each field of a stored mail strategy alone: the request carries it and the
// platform stores it, and nothing else; applied untouched it sends nothing.
// The rows change the demo's first strategy, each a field no other row
// leaves at that value.
void TestEmailStrategy::saveSendsAndStoresOneField_data()
{
    QTest::addColumn<QStringList>("edits"); // applyEditorEdits
    QTest::addColumn<QString>("sent"); // "path=value" of the request's fields
    QTest::addColumn<QStringList>("stored"); // StoredValues::changesSince
    // Turns the row's strings into the columns' types. An empty edit or stored change has to
    // become an empty list, since a list holding one empty string would count as one edit or one
    // expected change.
    const auto row = [](const char *name, const QString &edit, const QString &sent, const QString &stored) {
        QTest::newRow(name) << (edit.isEmpty() ? QStringList() : QStringList { edit }) << sent
                            << (stored.isEmpty() ? QStringList() : QStringList { stored });
    };
    // With no edit the save must be recognised as unchanged and send nothing, the same path as for
    // the untouched demo strategies.
    row("nothing", {}, {}, {});
    row("name", "lineEditName=Gate desk", "mail_strategy.strategy_name=Gate desk", "analysissettings_mail.record.strategy_name = Gate desk");
    row("server", "lineEditSmtpAddress=10.0.0.77", "mail_strategy.smtp_host=10.0.0.77", "analysissettings_mail.record.smtp_host = 10.0.0.77");
    row("port", "lineEditSmtpProt=2525", "mail_strategy.smtp_port=2525", "analysissettings_mail.record.smtp_port = 2525");
    row("user", "lineEditUserName=relay", "mail_strategy.user_name=relay", "analysissettings_mail.record.user_name = relay");
    // The journal masks passwords: the stored one shows it went.
    row("password", "lineEditPassword=N3w&Pass", {}, "analysissettings_mail.record.password = N3w&Pass");
    row("sender", "lineEditSendPeople=gate@example.test", "mail_strategy.sender=gate@example.test",
        "analysissettings_mail.record.sender = gate@example.test");
    row("recipient", "lineEditRecipient_1=desk@example.test", "mail_strategy.recipients.0=desk@example.test",
        "analysissettings_mail.record.recipients.0 = desk@example.test");
    // This edit names no value, unlike those with an equals sign; the value it has to lead to is
    // the 1 expected in the request and in the store.
    row("picture quality", "comboBoxEmailQuality~", "mail_strategy.image_quality=1", "analysissettings_mail.record.image_quality = 1");
    row("transport", "comboBoxTranMode~", "mail_strategy.trans_mode=1", "analysissettings_mail.record.trans_mode = 1");
}

// The rows run one after another on the same strategy, and nothing is put back in between. A row
// that sets a field to the value it already has would get TK_NothingChanged and fail.
void TestEmailStrategy::saveSendsAndStoresOneField()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, sent);
    QFETCH(QStringList, stored);
    m_page->strategyList()->setCurrentRow(0);
    EmailStrategyWidget *editor = m_page->currentEditor();
    // Saved once through the editor, renamed and named back, so that the
    // stored strategy holds every field a save writes.
    if (!m_isFirstStrategySaved) {
        auto *name = field<QLineEdit>(editor, "lineEditName");
        // Hides the data column of the same name inside this block; the expected changes are meant
        // again after it.
        const QString stored = name->text();
        // Both passes differ from what is stored at that moment, so each is a real modification,
        // and the second puts the original name back.
        for (const QString &text : { stored + "-", stored }) {
            name->setText(text);
            forgetToasts();
            QTest::mouseClick(field<QPushButton>(editor, "pushButtonSave"), Qt::LeftButton);
            QTRY_COMPARE(toastText(), QStringLiteral("TK_MailModifySuccess"));
        }
        // Reached when both saves succeeded; a failed check returns before it, so the next row
        // prepares the strategy again.
        m_isFirstStrategySaved = true;
    }
    // Built after the preparing saves and before the edits, so that the comparison starts from the
    // prepared strategy and sees just the save below.
    const EditorSaveCheck check(*m_platform, "OstrelSetMailStrategyRequestMessage");
    // Gives an empty text when the edits went in, otherwise the reason, which is reported as the
    // failure.
    const QString why = applyEditorEdits(editor, edits);
    QVERIFY2(why.isEmpty(), qPrintable(why));
    forgetToasts();
    QTest::mouseClick(field<QPushButton>(editor, "pushButtonSave"), Qt::LeftButton);
    // Waits for any toast and compares it in the next step, so a wrong one fails straight away
    // with both texts instead of running into the timeout.
    QTRY_VERIFY(!toastText().isEmpty());
    QCOMPARE(toastText(), edits.isEmpty() ? QStringLiteral("TK_NothingChanged") : QStringLiteral("TK_MailModifySuccess"));
    const QString what = edits.isEmpty() ? check.nothingSent() : check.oneSave(sent, stored);
    QVERIFY2(what.isEmpty(), qPrintable(what));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its generated moc
// code has to be included after it for the test to link.
CORVANE_TEST_MAIN(TestEmailStrategy)
#include "tst_emailstrategy.moc"

// The DDNS and network pages on their own: loading, comparing, restoring,
// checking input and showing rows.

#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "ddnsWidget.h"
#include "networkWidget.h"

#include <OstrelMessages.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

OstrelGetDDNSProviderResponseMessage threeProviders()
{
    OstrelGetDDNSProviderResponseMessage answer;
    // The ids differ from the row numbers 0, 1 and 2, so a test would notice an id used as a row
    // or the reverse.
    for (int id : { 11, 22, 33 }) {
        OstrelDDNSProvider provider;
        provider.id = id;
        provider.name = "Provider " + std::to_string(id);
        provider.note = "note";
        answer.providers.push_back(provider);
    }
    return answer;
}

OstrelGetDDNSResponseMessage record(int provider)
{
    OstrelGetDDNSResponseMessage answer;
    answer.ddns.enable = true;
    answer.ddns.provider = provider;
    answer.ddns.hostName = "cam.example.net";
    answer.ddns.account = "owner";
    answer.ddns.password = "Secret1";
    answer.ddns.networkCard = "eth0";
    return answer;
}

QImage iconImage(const QIcon &icon)
{
    // QIcon has no comparison of its own, so both sides are rendered at 16 by 16 and compared as
    // images.
    return icon.pixmap(16, 16).toImage();
}

QImage eyeImage(const char *file)
{
    // The files come from compiled-in resources, which initTestCase must have set up. A missing
    // file would give an empty image equal to another empty one, so eyeShowsAndHidesThePassword
    // also checks that the two pictures differ.
    return iconImage(QIcon(QStringLiteral(":/images/default/login/") + QLatin1String(file)));
}

} // namespace

class TestDdnsWidget : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ddnsWidget> m_page;

    // Looks a child up by type and object name. A wrong name ends the whole run through qFatal, so
    // callers may use the result without a null check.
    template <typename T> T *child(const char *name) const
    {
        T *found = m_page->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no child %s", name);
        return found;
    }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    QComboBox *providers() const { return child<QComboBox>("ProviderBox"); }
    QAction *eye() const { return edit("Password")->actions().value(0); }

    // clearForm, three providers, then the record: the owner's load.
    void load(int provider)
    {
        // The provider list has to be there before the record, because the shown row is found by
        // the record's provider id: 22 shows row 1, and an id not listed, such as 77, shows row 0.
        m_page->clearForm();
        m_page->setProviders(threeProviders());
        m_page->setParam(record(provider));
    }

private slots:
    void initTestCase() { initCorvaneResources(); }
    void init() { m_page = std::make_unique<ddnsWidget>(); }
    void cleanup() { m_page.reset(); }

    // Which provider row a loaded record shows, and what counts as a change.
    void loadedRecord_data()
    {
        QTest::addColumn<int>("provider");
        QTest::addColumn<int>("shownRow");
        QTest::addColumn<int>("reportedId");
        QTest::newRow("listed second provider") << 22 << 1 << 22;
        QTest::newRow("unlisted provider") << 77 << 0 << 11;
    }
    void loadedRecord()
    {
        QFETCH(int, provider);
        QFETCH(int, shownRow);
        QFETCH(int, reportedId);
        load(provider);
        QCOMPARE(providers()->currentIndex(), shownRow);
        QCOMPARE(edit("HostName")->text(), QStringLiteral("cam.example.net"));
        // This also holds for the unlisted provider 77, which the form reports as 11: a record
        // just loaded must not count as edited because the list lacks its provider.
        QVERIFY(!m_page->isParamChanged());
        OstrelDDNSParam read;
        m_page->getParam(read);
        QCOMPARE(read.provider, reportedId);
        QCOMPARE(read.networkCard, std::string("eth0"));
        QVERIFY(read.enable);
        QVERIFY(child<QPushButton>("TestDDNSButton")->isEnabled());
    }

    void providerSwitchEmptiesAndRestores()
    {
        load(22);
        // Row 2 is another provider, so the saved host, account and password must not show for it.
        // Going back to row 1 fills them in again from the loaded record, after which the form
        // counts as unchanged.
        providers()->setCurrentIndex(2);
        for (const char *name : { "HostName", "Account", "Password" })
            QVERIFY2(edit(name)->text().isEmpty(), name);
        QVERIFY(m_page->isParamChanged());
        providers()->setCurrentIndex(1);
        QCOMPARE(edit("Account")->text(), QStringLiteral("owner"));
        QCOMPARE(edit("Password")->text(), QStringLiteral("Secret1"));
        QVERIFY(!m_page->isParamChanged());
    }

    void restoreBringsBackTheSavedRecord()
    {
        load(22);
        edit("HostName")->setText(QStringLiteral("other"));
        child<QCheckBox>("DDNS")->setChecked(false);
        // Leaving row 1 also empties the three text fields, so restoreParam has to bring back the
        // row and the texts together. The eye trigger that follows makes the password readable,
        // and the restore must hide it again.
        providers()->setCurrentIndex(0);
        eye()->trigger();
        QVERIFY(m_page->isParamChanged());
        m_page->restoreParam();
        QCOMPARE(edit("HostName")->text(), QStringLiteral("cam.example.net"));
        QVERIFY(child<QCheckBox>("DDNS")->isChecked());
        QCOMPARE(providers()->currentIndex(), 1);
        QVERIFY(!m_page->isParamChanged());
        QCOMPARE(edit("Password")->echoMode(), QLineEdit::Password);
        QCOMPARE(iconImage(eye()->icon()), eyeImage("show.png"));
    }

    // Field checks: the error shows as the emptied field's placeholder.
    void checkInput_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("isValid");
        QTest::addColumn<QStringList>("placeholders"); // host, account, password
        // The longest accepted text has 32 characters; one more is refused in the three fields
        // alike.
        const QString longest(32, QLatin1Char('h'));
        const QString tooLong(33, QLatin1Char('h'));
        QTest::newRow("all empty") << QString() << QString() << QString() << false
                                   << QStringList { "TK_HostNameEmpty", "TK_AccountEmpty",
                                          "TK_DevPasswordEmpty" };
        QTest::newRow("32 characters")
            << longest << longest << QString(32, QLatin1Char('p')) << true << QStringList { "", "", "" };
        QTest::newRow("33 characters")
            << tooLong << tooLong << QString(33, QLatin1Char('p')) << false
            << QStringList { "TK_StrCanNotMoreThen32", "TK_StrCanNotMoreThen32", "TK_StrCanNotMoreThen32" };
        QTest::newRow("password outside the set")
            << "h"
            << "a"
            << "ab%c" << false << QStringList { "", "", "TK_DevicePasswordFormaError" };
        // A letter test that follows Unicode would let this word through, so the row fails if the
        // check is ever widened that way.
        QTest::newRow("password with a non-ASCII letter")
            << "h"
            << "a" << QString::fromUtf8("pässword") << false
            << QStringList { "", "", "TK_DevicePasswordFormaError" };
    }
    void checkInput()
    {
        QFETCH(QString, host);
        QFETCH(QString, account);
        QFETCH(QString, password);
        QFETCH(bool, isValid);
        QFETCH(QStringList, placeholders);
        load(22);
        edit("HostName")->setText(host);
        edit("Account")->setText(account);
        edit("Password")->setText(password);
        // One call must judge the three fields and not stop at the first bad one: the row with
        // empty fields expects three messages. A refused field is emptied so that its placeholder
        // can be seen, and clearForm below has to remove these messages again.
        QCOMPARE(m_page->checkInput(), isValid);
        const char *names[] = { "HostName", "Account", "Password" };
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(edit(names[i])->placeholderText(), placeholders.at(i));
            if (!placeholders.at(i).isEmpty())
                QVERIFY(edit(names[i])->text().isEmpty());
        }
        m_page->clearForm();
        for (const char *name : names)
            QVERIFY(edit(name)->placeholderText().isEmpty());
    }

    void inputNeedsLoadedLists()
    {
        // Valid fields without providers or a network card (nothing loaded).
        edit("HostName")->setText(QStringLiteral("h"));
        edit("Account")->setText(QStringLiteral("a"));
        edit("Password")->setText(QStringLiteral("p"));
        // The texts are valid, so the refusal comes from the missing provider and network card and
        // leaves no message in the host field. getParam must still work on such a form: it gives
        // provider 0 and the switch off.
        QVERIFY(!m_page->checkInput());
        QVERIFY(edit("HostName")->placeholderText().isEmpty());
        OstrelDDNSParam read;
        m_page->getParam(read);
        QCOMPARE(read.provider, 0);
        QVERIFY(!read.enable);
    }

    void eyeShowsAndHidesThePassword()
    {
        load(22);
        QCOMPARE(edit("Password")->echoMode(), QLineEdit::Password);
        QCOMPARE(iconImage(eye()->icon()), eyeImage("show.png"));
        eye()->trigger();
        QCOMPARE(edit("Password")->echoMode(), QLineEdit::Normal);
        QCOMPARE(iconImage(eye()->icon()), eyeImage("showS.png"));
        QVERIFY(eyeImage("showS.png") != eyeImage("show.png"));
        eye()->trigger();
        QCOMPARE(edit("Password")->echoMode(), QLineEdit::Password);
        // The password is made readable once more, so that clearForm has something to hide.
        eye()->trigger();
        m_page->clearForm();
        QCOMPARE(edit("Password")->echoMode(), QLineEdit::Password);
        QCOMPARE(iconImage(eye()->icon()), eyeImage("show.png"));
    }

    void testButtonFollowsTheSwitch()
    {
        load(22);
        m_page->clearForm();
        auto *button = child<QPushButton>("TestDDNSButton");
        // After clearForm the button is enabled although the switch is off. It follows the switch
        // when that changes, and setChecked(false) on an unchecked box emits nothing, hence the
        // detour through true.
        QVERIFY(button->isEnabled());
        QVERIFY(!child<QCheckBox>("DDNS")->isChecked());
        child<QCheckBox>("DDNS")->setChecked(true);
        child<QCheckBox>("DDNS")->setChecked(false);
        QVERIFY(!button->isEnabled());
        QSignalSpy tests(m_page.get(), &ddnsWidget::testDDNS);
        // A click on a disabled button is ignored, so the switch goes on first.
        child<QCheckBox>("DDNS")->setChecked(true);
        button->click();
        QCOMPARE(tests.size(), 1);
    }

    // The network page: which rows a record shows.
    void networkRows_data()
    {
        QTest::addColumn<bool>("dhcp");
        QTest::addColumn<int>("protocol");
        QTest::addColumn<QString>("shownProtocol");
        QTest::newRow("dhcp on") << true << 1 << "IPv4";
        QTest::newRow("dhcp off, IPv6") << false << 2 << "IPv6";
        // Protocol 1 shows IPv4 and 2 shows IPv6; the values just outside this range, 0 and 3,
        // fall back to IPv4.
        QTest::newRow("unknown protocol 3") << false << 3 << "IPv4";
        QTest::newRow("unknown protocol 0") << true << 0 << "IPv4";
    }
    void networkRows()
    {
        QFETCH(bool, dhcp);
        QFETCH(int, protocol);
        QFETCH(QString, shownProtocol);
        networkWidget page;
        page.resize(300, 478);
        page.show();
        OstrelHostNetwork network;
        network.dhcp = dhcp;
        network.ip = "10.0.0.5";
        network.mask = "255.255.255.0";
        network.gateway = "10.0.0.1";
        network.ipProtocol = protocol;
        page.setParam(network, 1500);
        const auto field = [&](const char *name) { return page.findChild<QLineEdit *>(QLatin1String(name)); };
        QCOMPARE(page.findChild<QComboBox *>(QStringLiteral("IpProtocolBox"))->currentText(), shownProtocol);
        // DHCP decides between two layouts: one disabled address field, or separate address, mask
        // and gateway fields. The address is filled in for both, so DhcpIp has its text even while
        // hidden, and a click on the box can switch layouts without loading again.
        QCOMPARE(field("DhcpIp")->isVisibleTo(&page), dhcp);
        QVERIFY(!field("DhcpIp")->isEnabled());
        QCOMPARE(field("DhcpIp")->text(), QStringLiteral("10.0.0.5"));
        for (const char *name : { "IpAddress", "Mask", "Gateway" })
            QCOMPARE(field(name)->isVisibleTo(&page), !dhcp);
        QCOMPARE(field("Mtu")->text(), QStringLiteral("1500"));
        QVERIFY(field("FristChoiceDns")->isVisibleTo(&page));

        // Two clicks on DHCP return to the first layout; nothing shown changes.
        auto *box = page.findChild<QCheckBox *>(QStringLiteral("DHCP"));
        box->click();
        QCOMPARE(field("DhcpIp")->isVisibleTo(&page), !dhcp);
        box->click();
        QCOMPARE(field("DhcpIp")->isVisibleTo(&page), dhcp);
        QCOMPARE(field("IpAddress")->isVisibleTo(&page), !dhcp);
        QCOMPARE(field("IpAddress")->text(), QStringLiteral("10.0.0.5"));

        // The widths come from the layout, which may still be settling after the page is shown, so
        // the test retries.
        for (const char *name : { "line_2", "line_3" })
            QTRY_COMPARE(page.findChild<QFrame *>(QLatin1String(name))->width(), 200);
    }
};

CORVANE_TEST_MAIN(TestDdnsWidget)
#include "tst_ddnswidget.moc"

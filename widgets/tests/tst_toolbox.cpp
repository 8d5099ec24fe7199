/*
 * Runs a ZqToolBox through its public calls and through clicks on its header buttons, then
 * compares the current page, the open item and the header texts. The factories put into the page
 * registry by initTestCase must be there before a box calls initPages, since the pages come from
 * them. Each test builds its own box, so only the registry is shared. The current page and the
 * open item are checked apart, because a page can stay current while its item is closed.
 */
#include "CorvaneResources.h"
#include "CorvaneTestMain.h"
#include "ToolBoxPageRegistry.h"
#include "ZqToolBox.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A stand-in for the live view's device page: a hidden search field.
class TestDevicePage : public QWidget
{
    Q_OBJECT

public:
    explicit TestDevicePage(QWidget *parent)
        : QWidget(parent)
    {
        search = new QLineEdit(this);
        search->hide();
    }

    // Q_INVOKABLE makes this callable by name through the meta object, from code that does not
    // know this class.
    Q_INVOKABLE void setSearchVisible(bool visible) { search->setVisible(visible); }

    QLineEdit *search = nullptr;
};

// QToolBox gives its header buttons this object name, so other buttons in the box are not
// searched. The result is null when no text matches; callers use it unchecked, so they must pass
// the text of an added page.
QAbstractButton *header(ZqToolBox &box, const QString &text)
{
    for (QAbstractButton *button : box.findChildren<QAbstractButton *>("qt_toolbox_toolboxbutton")) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

QStringList headerTexts(ZqToolBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

} // namespace

class TestToolBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initCorvaneResources();
        using namespace ToolBoxPageRegistry;
        registerPage(LayoutPage, [](QWidget *parent) { return new QWidget(parent); });
        registerPage(DevicePage, [](QWidget *parent) { return new TestDevicePage(parent); });
        registerPage(OperatorPage, [](QWidget *parent) { return new QWidget(parent); });
    }

    void pagesAndHeadersOfTheLiveView()
    {
        ZqToolBox box;
        box.resize(260, 600);
        box.initPages(false, true, true, true, true, 3);
        QVERIFY(!box.getMapTreeView()); // no map factory: no page, no header
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(headerTexts(box), QStringList({ "TK_Layout", "TK_Device", "TK_Operator" }));
        // The second page, index 1, is the one open at the start, not the first.
        QCOMPARE(box.currentWidget(), box.getDeviceWidget());
        QVERIFY(box.isShownItem(1));
        QVERIFY(!box.isShownItem(0));
        QVERIFY(!box.isShownItem(2));
        QVERIFY(header(box, "TK_Device")->findChild<QPushButton *>());
        QVERIFY(!header(box, "TK_Layout")->findChild<QPushButton *>());
        QVERIFY(!header(box, "TK_Operator")->findChild<QPushButton *>());
    }

    // A side column of a sixth of a 1280 pixel wide page and a page that
    // needs 320 pixels (the PTZ panel): the box is as wide as the page
    // needs, which shows whole, without scrolling sideways; a page that
    // grows later (an editor opened in it) widens the box again.
    void boxFitsItsWidestPage()
    {
        QWidget host;
        auto *layout = new QHBoxLayout(&host);
        auto *box = new ZqToolBox(&host);
        box->initPages(false, true, true, true, true, 3);
        QWidget *wide = box->getOperatorWidget();
        auto *panel = new QWidget(wide);
        // Through the layout added next, this width becomes part of the page's minimum size hint.
        panel->setMinimumWidth(320);
        (new QVBoxLayout(wide))->addWidget(panel);
        layout->addWidget(box, 1);
        layout->addWidget(new QWidget(&host), 5);
        host.resize(1280, 600);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        box->setCurrentWidget(wide);
        // QToolBox puts each page in a scroll area, so the walk up from the page ends at the
        // nearest one. A viewport narrower than the page's minimum counts as scrolling even if the
        // bar is hidden.
        const auto scrollsSideways = [wide] {
            for (QWidget *at = wide->parentWidget(); at; at = at->parentWidget()) {
                if (auto *area = qobject_cast<QScrollArea *>(at))
                    return area->horizontalScrollBar()->isVisible()
                        || area->viewport()->width() < wide->minimumSizeHint().width();
            }
            // Finding no scroll area counts as a failure, so the check cannot pass without having
            // measured anything.
            return true;
        };
        // The new width arrives through layout events, so the condition is polled instead of
        // tested once.
        QTRY_VERIFY(!scrollsSideways());
        panel->setMinimumWidth(380);
        QTRY_VERIFY(!scrollsSideways());
    }

    void clickOnOpenHeaderOpensNext()
    {
        ZqToolBox box;
        box.initPages(false, true, true, true, true, 3);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // Device is open at index 1, so clicking its header closes it and opens Operator at index
        // 2.
        header(box, "TK_Device")->click();
        QCOMPARE(box.currentWidget(), box.getOperatorWidget());
        QVERIFY(box.isShownItem(2));
        QVERIFY(!box.isShownItem(1));
        header(box, "TK_Operator")->click(); // the last page has no next page
        // The page stays current although its item is now closed.
        QCOMPARE(box.currentWidget(), box.getOperatorWidget());
        QVERIFY(!box.isShownItem(2));
        header(box, "TK_Layout")->click();
        QCOMPARE(box.currentWidget(), box.getLayoutWidget());
        QVERIFY(box.isShownItem(0));
    }

    void searchButtonTogglesTheField()
    {
        ZqToolBox box;
        box.initPages(false, true, true, true, true, 3);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        // The cast holds because the factory registered for DevicePage makes a TestDevicePage.
        auto *device = static_cast<TestDevicePage *>(box.getDeviceWidget());
        QPushButton *search = header(box, "TK_Device")->findChild<QPushButton *>();
        search->click();
        // isVisibleTo ignores whether the page's own ancestors are visible, so only the field's
        // state counts.
        QVERIFY(device->search->isVisibleTo(device));
        search->click();
        QVERIFY(!device->search->isVisibleTo(device));
    }

    void headersFollowLanguageChange()
    {
        ZqToolBox box;
        box.initPages(false, true, true, false, false, 2);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(!header(box, "TK_Device")->findChild<QPushButton *>());
        box.setItemText(0, QString()); // as if another language had been shown
        QEvent change(QEvent::LanguageChange);
        // sendEvent delivers at once, so the blanked text must be back on the next line.
        QCoreApplication::sendEvent(&box, &change);
        QCOMPARE(headerTexts(box), QStringList({ "TK_Layout", "TK_Device" }));
        // Device is the last page here, so had it been open, this click would have closed it.
        header(box, "TK_Device")->click();
        QCOMPARE(box.currentWidget(), box.getDeviceWidget());
        QVERIFY(box.isShownItem(1));
    }

    void pagesAskedAfterFirstShowAreNotAdded()
    {
        ZqToolBox box;
        box.initPages(false, false, true, false, true, 3);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.initPages(false, true, true, false, true, 3);
        // The layout page exists after the second call, yet the box still has its single item.
        QVERIFY(box.getLayoutWidget());
        QCOMPARE(box.count(), 1);
    }
};

CORVANE_TEST_MAIN(TestToolBox)
#include "tst_toolbox.moc"

// A language change reaches the shown tab at once and a tab in the
// background when it is next shown, before its first paint; a page that
// handles its show on its own (without its base class) is held back alike,
// and a page shown again without a change in between is not retranslated.
#include "CorvaneTestMain.h"
#include "BackgroundTabTranslation.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Every text becomes "T:<key>".
class MarkingTranslator : public QTranslator
{
public:
    bool isEmpty() const override { return false; }
    QString translate(const char *, const char *sourceText, const char *, int) const override
    {
        return QStringLiteral("T:") + QLatin1String(sourceText);
    }
};

// Counts its retranslations and notes how many had come by its first paint.
class CountingPage : public QWidget
{
public:
    int translations = 0;
    int translationsAtFirstPaint = -1;
    QLabel *label = new QLabel(this);

    CountingPage()
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(label);
        label->setText(tr("TK_Page"));
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange) {
            ++translations;
            label->setText(tr("TK_Page"));
        }
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        if (translationsAtFirstPaint < 0)
            translationsAtFirstPaint = translations;
        QWidget::paintEvent(event);
    }
    // Handles its show itself, as some pages do.
    void showEvent(QShowEvent *) override { }
};

} // namespace

class TestBackgroundTabTranslation : public QObject
{
    Q_OBJECT

private slots:
    void backgroundTabTranslatesWhenShown()
    {
        QStackedWidget tabs;
        auto *shown = new CountingPage;
        auto *background = new CountingPage;
        tabs.addWidget(shown);
        tabs.addWidget(background);
        for (QWidget *page : { static_cast<QWidget *>(shown), static_cast<QWidget *>(background) })
            BackgroundTabTranslation::install(page);
        BackgroundTabTranslation::install(shown); // once only
        QCOMPARE(shown->findChildren<BackgroundTabTranslation *>().size(), 1);
        tabs.resize(400, 300);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));

        MarkingTranslator translator;
        QCoreApplication::installTranslator(&translator);
        QTRY_COMPARE(shown->label->text(), QStringLiteral("T:TK_Page"));
        QCoreApplication::processEvents();
        // Qt may deliver the change more than once; the background tab took
        // none of it and waits.
        QVERIFY(shown->translations >= 1);
        QCOMPARE(background->translations, 0);
        QCOMPARE(background->label->text(), QStringLiteral("TK_Page"));
        QVERIFY(BackgroundTabTranslation::isPending(background));
        QVERIFY(!BackgroundTabTranslation::isPending(shown));

        tabs.setCurrentWidget(background);
        QCOMPARE(background->translations, 1);
        QCOMPARE(background->label->text(), QStringLiteral("T:TK_Page"));
        QVERIFY(!BackgroundTabTranslation::isPending(background));
        QTRY_VERIFY(background->translationsAtFirstPaint >= 0);
        QCOMPARE(background->translationsAtFirstPaint, 1);

        // Shown again with no change in between: nothing to do.
        const int before = shown->translations;
        tabs.setCurrentWidget(shown);
        QCoreApplication::processEvents();
        QCOMPARE(shown->translations, before);
        QCoreApplication::removeTranslator(&translator);
        QTRY_COMPARE(shown->label->text(), QStringLiteral("TK_Page"));
    }
};

CORVANE_TEST_MAIN(TestBackgroundTabTranslation)
#include "tst_backgroundtabtranslation.moc"

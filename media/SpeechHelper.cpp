/*
 * Speaks queued texts one at a time, driven by a timer that runs from construction on. addSpeech
 * fills the queue, and timeout takes the oldest text out and hands it to the engine. The mutex
 * covers the queue alone; the engine is called outside it, so adding a text does not wait for
 * speech. The engine is fetched through m_engine at each use.
 */
#include "SpeechHelper.h"

#include "AppTranslationHelper.h"
#include "SpeechEngine.h"
#include "SpeechFactory.h"

#include <QDebug>
#include <QLocale>
#include <QMutexLocker>
#include <QTimer>

namespace {

// The language ids that take the engine's Chinese voice: Chinese (25) and
// the second Chinese id of the language list (208).
constexpr int kSecondChineseLanguageId = 208;

bool isChineseVoiceLanguage(int languageId)
{
    return languageId == QLocale::Chinese || languageId == kSecondChineseLanguageId;
}

} // namespace

SpeechHelper *SpeechHelper::getInstance()
{
    // Never freed: it lives as long as the process.
    static SpeechHelper *helper
        = new SpeechHelper([] { return SpeechFactory::create(); }, [] { return QDateTime::currentDateTime(); });
    return helper;
}

SpeechHelper::SpeechHelper(EngineSource engine, Clock clock, QObject *parent)
    : QObject(parent)
    , m_engine(std::move(engine))
    , m_clock(std::move(clock))
{
    setUpEngine();
    m_timer = new QTimer(this);
    m_timer->setInterval(kSpeakIntervalMs);
    connect(m_timer, &QTimer::timeout, this, &SpeechHelper::timeout);
    m_timer->start();
    m_nextReinit = m_clock().addSecs(kReinitIntervalS);
}

void SpeechHelper::setUpEngine()
{
    SpeechEngine *engine = m_engine();
    engine->init();
    engine->setVoiceFlag(!isChineseVoiceLanguage(AppTranslationHelper::getInstance()->getLanguageId()));
}

void SpeechHelper::addSpeech(const QString &text)
{
    QMutexLocker lock(&m_lock);
    // Room is made before the append: with 10 waiting, the oldest goes and the queue is back at
    // 10.
    while (m_queue.size() >= kMaxQueued)
        m_queue.removeFirst();
    m_queue.append(text);
    qDebug() << "SpeechHelper::addSpeech size" << m_queue.size() << text;
}

void SpeechHelper::initSpeech()
{
    setUpEngine();
}

void SpeechHelper::stopSpeech()
{
    m_engine()->release();
    QMutexLocker lock(&m_lock);
    m_queue.clear();
}

QStringList SpeechHelper::queuedTexts() const
{
    QMutexLocker lock(&m_lock);
    return m_queue;
}

void SpeechHelper::timeout()
{
    QString text;
    {
        QMutexLocker lock(&m_lock);
        // An idle tick ends here, so the engine is not set up again while there is nothing to
        // speak.
        if (m_queue.isEmpty())
            return;
    }
    if (m_clock() >= m_nextReinit) {
        m_engine()->release();
        setUpEngine();
        m_nextReinit = m_clock().addSecs(kReinitIntervalS);
    }
    {
        QMutexLocker lock(&m_lock);
        // The lock was free during the set-up, so stopSpeech may have emptied the queue; takeFirst
        // needs an entry.
        if (m_queue.isEmpty())
            return;
        text = m_queue.takeFirst();
    }
    qDebug() << "SpeechHelper::speechSay" << text;
    m_engine()->speak(text.toLocal8Bit().constData(), 1);
}

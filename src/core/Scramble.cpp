#include "core/Scramble.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

namespace core {
namespace {

    // Steps through the key's bytes, back to the first after the last.
    class KeyCursor
    {
    public:
        explicit KeyCursor(const QByteArray& key)
            : m_key(key)
        {
        }
        int next()
        {
            if (m_key.isEmpty())
                return 0;
            const int code = static_cast<unsigned char>(m_key.at(m_position));
            m_position = (m_position + 1) % m_key.size();
            return code;
        }

    private:
        QByteArray m_key;
        qsizetype m_position = 0;
    };

    // Lets the window handle pending events while a long text is worked through, as the record of
    // samples can be long; at most every few milliseconds rather than after every byte, which made
    // each byte cost a pass of the event loop.
    class EventPump
    {
    public:
        void poll()
        {
            if (!QCoreApplication::instance() || !m_sinceLastPass.hasExpired(Interval))
                return;
            QCoreApplication::processEvents();
            m_sinceLastPass.restart();
        }

    private:
        static constexpr qint64 Interval = 20; // milliseconds
        QElapsedTimer m_sinceLastPass = started();
        static QElapsedTimer started()
        {
            QElapsedTimer timer;
            timer.start();
            return timer;
        }
    };

} // namespace

QString ScrambleText(const QString& text, const QString& key)
{
    const QByteArray plain = text.toUtf8();
    KeyCursor cursor(key.toUtf8());
    EventPump events;
    QByteArray scrambled;
    scrambled.reserve(plain.size());
    for (const char byte : plain) {
        int code = static_cast<unsigned char>(byte) + cursor.next();
        if (code >= 256)
            code -= 255;
        scrambled.append(static_cast<char>(code));
        events.poll();
    }
    return QString::fromLatin1(scrambled);
}

QString UnscrambleText(const QString& text, const QString& key)
{
    const QByteArray scrambled = text.toLatin1();
    KeyCursor cursor(key.toUtf8());
    EventPump events;
    QByteArray plain;
    plain.reserve(scrambled.size());
    for (const char byte : scrambled) {
        int code = static_cast<unsigned char>(byte) - cursor.next();
        if (code <= 0)
            code += 255;
        plain.append(static_cast<char>(code));
        events.poll();
    }
    return QString::fromUtf8(plain);
}

} // namespace core

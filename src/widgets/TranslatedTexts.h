#pragma once

#include <QCoreApplication>
#include <QGroupBox>
#include <QPointer>
#include <QVariant>
#include <QVector>

// Widgets whose text is a fixed source text of one translation context (the
// owner's class): each is set in the current language when added and again
// by apply(), which the owner's retranslate function calls on a language
// change. Texts that depend on a state are set by the owner itself.
class TranslatedTexts
{
public:
    explicit TranslatedTexts(const char* context) : m_context(context) {}

    // A label or button showing source; returns the widget.
    template <class W>
    W* add(W* widget, const char* source)
    {
        m_entries.push_back({widget, source, false});
        set(m_entries.back());
        return widget;
    }
    // A group box titled source.
    QGroupBox* addTitle(QGroupBox* box, const char* source)
    {
        m_entries.push_back({box, source, true});
        set(m_entries.back());
        return box;
    }
    void apply() const
    {
        for (const Entry& e : m_entries) set(e);
    }

private:
    struct Entry {
        QPointer<QWidget> widget;
        const char* source;
        bool title;
    };
    void set(const Entry& e) const
    {
        if (!e.widget) return;
        const QString text = QCoreApplication::translate(m_context, e.source);
        if (e.title) static_cast<QGroupBox*>(e.widget.data())->setTitle(text);
        else e.widget->setProperty("text", text);
    }

    const char* m_context;
    QVector<Entry> m_entries;
};

#pragma once

// What the form's two files share: its message labels, and how a value of
// the catalogue and calendar boxes is told from a shipped name.
#include <QLabel>
#include <QString>

namespace world_window::form_labels {

inline void ShowMessage(QLabel* label, const QString& message)
{
    label->setText(message);
    label->setVisible(!message.isEmpty());
}

// Whether a catalogue or calendar value is a file path, not a shipped name.
inline bool IsPathValue(const QString& value)
{
    return value.contains(u'/') || value.endsWith(u".toml");
}

} // namespace world_window::form_labels

#pragma once

#include <QObject>
#include <memory>

namespace Platform {
// Turns the operating system's polite termination requests into a Qt signal on the GUI thread.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received();

private:
    struct Private;
    std::unique_ptr<Private> d;
};
} // namespace Platform

#pragma once

#include <QString>

namespace halvern {

// The folder that holds one clinic's files:
//   Database/clinic.db  Database/Dtab06.rtf  Reports/  Images/  Help/  halvern.conf
// Chosen by --home, else HALVERN_HOME, else the user's XDG data folder "halvern".
class DataFolder {
public:
    DataFolder() = default;
    explicit DataFolder(const QString& root);

    // The folder a run uses, from the command-line value (may be empty).
    static DataFolder resolve(const QString& homeOption);

    const QString& root() const { return m_root; }
    QString databaseFolder() const;
    QString defaultDatabaseFile() const; // Database/clinic.db
    QString referenceTextFile() const; // Database/Dtab06.rtf
    QString reportsFolder() const;
    QString imagesFolder() const;
    QString helpFile() const; // Help/index.html
    QString settingsFile() const; // halvern.conf

    // Creates the folder layout and copies the shipped files (report templates,
    // reference text, help) that are not there yet. Never overwrites a file.
    // What it makes is the owner's alone (folders 0700, files 0600).
    // Throws std::runtime_error when a folder cannot be made.
    void ensureLayout() const;

    // True when the folder does not exist or holds nothing: it has never held a clinic.
    bool isUnused() const;
    // True when other accounts of the machine may read or enter the folder.
    bool openToOthers() const;

private:
    QString m_root;
};

} // namespace halvern

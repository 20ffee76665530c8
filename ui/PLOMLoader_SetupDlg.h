#pragma once
// The file selection dialog: a directory list, a drive selector, a file list
// of "*.plom" files and an OK button. Windows only.
#include <memory>
#include <string>

class TSetDlg {
public:
    // Creates the form without an owner; its controls start from the process's
    // current directory.
    TSetDlg();
    ~TSetDlg();  // destroys the form
    TSetDlg(const TSetDlg&) = delete;
    TSetDlg& operator=(const TSetDlg&) = delete;

    // Moves the dialog to the path's directory and selects its file. Raises
    // EInOutError when the directory cannot be entered, and Exception
    // "Invalid file name - <path>" when the file does not exist.
    void PreselectFile(const std::string& path);

    // Shows the form modally: 1 when ended with OK, 2 when closed otherwise.
    int ShowModal();

    // The full path of the selected file, or "" when none is selected.
    std::string SelectedFileName() const;

private:
    struct Form;
    std::unique_ptr<Form> form_;
};

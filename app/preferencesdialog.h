#pragma once

#include "settings/colors.h"

#include <QDialog>
#include <QFont>
#include <QLocale>
#include <QMap>
#include <QVariant>

class ColorButton;
class FileExtensionsTableWidget;
class GraphPane;
class GraphScene;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTabWidget;

// The preferences: general behaviour, fonts, locale, date formats, file extensions
// and the diagram's colour scheme with a live preview. What the user changed is
// stored when the user presses OK, except the store's location, which changes at
// once. As a colour source the dialog gives the preview the scheme being edited.
class PreferencesDialog : public QDialog, public Colors
{
    Q_OBJECT

public:
    explicit PreferencesDialog(QWidget *parent);
    ~PreferencesDialog() override;

    // The colours of the scheme chosen in the dialog.
    QColor color(int role) const override;
    int gradientEffect() const override;

    GraphScene *previewScene() const { return m_previewScene; }

public slots:
    void accept() override;

private slots:
    void onHelpRequested();
    void onUiFontChange();
    void onDataFontChange();
    void onDefaultUiFontChange();
    void onDefaultDataFontChange();
    void onUpdateCountryFromLanguage();
    void onDefaultLocale();
    void onDefaultUSDateFormats();
    void onDefaultNonUSDateFormats();
    void onColorSchemeChanged();
    void onSelectedFromOSChanged();
    void onCustomSchemeColorChange();
    void onSetCustomButtonClicked();
    void onPrefsLocationChanged();

private:
    QWidget *createGeneralTab();
    QWidget *createDatesTab();
    QWidget *createExtensionsTab(bool input);
    QWidget *createColorsTab();
    void createPreview(QWidget *tab);
    void loadValues();
    void setLocaleCombos(const QLocale &locale);
    void setCustomColorsFromScheme(int theme);
    void updateUiFontLabel();
    void updateDataFontLabel();
    int currentTheme() const;
    QLocale chosenLocale() const;
    // The value of each preference the dialog edits, by its key, as the controls hold it.
    QVariantMap editedValues() const;

    QFont m_uiFont;
    QFont m_dataFont;
    QMap<QString, QLocale::Language> m_languages;
    QMap<QString, QLocale::Country> m_countries;
    GraphScene *m_previewScene = nullptr;
    // editedValues() when the dialog opened: OK stores only the keys that differ.
    QVariantMap m_openedValues;

    QTabWidget *m_tabWidget;
    QDialogButtonBox *m_buttonBox;
    // General
    QCheckBox *m_grayLeftPaneButtonsCheckBox;
    QCheckBox *m_useNativeFileDialogsCheckBox;
    QCheckBox *m_makeSoundCheckBox;
    QComboBox *m_startOpenComboBox;
    QComboBox *m_openAutoRunComboBox;
    QComboBox *m_uiThemeComboBox;
    QComboBox *m_iconSizeComboBox;
    QComboBox *m_copyToClipAsComboBox;
    QComboBox *m_optimizeForComboBox;
    QDoubleSpinBox *m_maxMemorySpinBox;
    QDoubleSpinBox *m_delayDoubleSpinBox;
    QComboBox *m_mouseWheelComboBox;
    QComboBox *m_prefsLocationComboBox;
    QLabel *m_uiFontLabel;
    QLabel *m_dataFontLabel;
    QComboBox *m_languageComboBox;
    QComboBox *m_countryComboBox;
    // Dates
    QPlainTextEdit *m_dateTextEdit;
    // Input and output extensions
    FileExtensionsTableWidget *m_inputExtensionsTableWidget;
    QPlainTextEdit *m_blockedInputExtensionsTextEdit;
    FileExtensionsTableWidget *m_outputExtensionsTableWidget;
    QPlainTextEdit *m_blockedOutputExtensionsTextEdit;
    // Colors
    QComboBox *m_colorSchemeComboBox;
    QWidget *m_customColorsWidget;
    QComboBox *m_setCustomToCombo;
    QCheckBox *m_selectedFromOSCheckBox;
    QCheckBox *m_shadowsCheckBox;
    QSlider *m_gradientSlider;
    // By role, 0 to 14.
    ColorButton *m_colorButtons[15] = {};
    GraphPane *m_previewGraphView = nullptr;
};

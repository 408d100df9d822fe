// The settings dialog and what its pages ask of the station's windows.
#include "config/file/ConfigFile.h"
#include "core/Station.h"
#include "dx/gui/TFormdx.h"
#include "platform/Prompter.h"
#include "station/TerminalCore.h"
#include "station/gui/TFormMain.h"
#include "station/gui/parameters/TFormParameters.h"

void TFormMain::wireSettings()
{
    ParametersHooks h;
    h.settingsEdited = [this] {
        core_->settingsChanged();
        spots_->refreshFromSettings();
        refreshCaption();
    };
    h.setTncModel = [this] { SetTncModel(); };
    h.reopenTncPort = [this] { core_->OpenTncPort(); };
    h.saveSettings = [this] {
        storeWindowSettings();
        if (services_.writeConfiguration)
            services_.writeConfiguration();
    };
    h.loadSettings = [this] {
        if (services_.readConfiguration)
            services_.readConfiguration();
        core_->settingsChanged();
        applyWindowSettings();
        refreshCaption();
    };
    h.saveSettingsAs = [this](const QString& path) {
        storeWindowSettings();
        const ConfigResult r = writeConfiguration(path, station_.settings);
        if (!r.ok)
            station_.prompter.error(r.message);
    };
    parameters_ = new TFormParameters(station_, *core_, std::move(h), this);
}

void TFormMain::openSettingsAtPage(int page)
{
    parameters_->Openatpage(page);
}

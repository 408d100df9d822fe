#include "tnc/TncDriver.h"

#include "core/Station.h"
#include "core/Transmitter.h"
#include "platform/TncLink.h"
#include "platform/WaitMs.h"

TncDriver::TncDriver(Station& station, TncLink& link, Transmitter& transmitter)
    : station_(station)
    , link_(link)
    , transmitter_(transmitter)
    , wait_(&WaitMs)
{
    loadModel();
}

TncContext TncDriver::context() const
{
    TncContext c;
    c.mode = station_.commMode;
    c.asciiSpeed = station_.asciiSpeed;
    c.pactorMonitor = station_.pactorMonitor;
    return c;
}

TncOptions TncDriver::optionsFromSettings() const
{
    const Settings& s = station_.settings;
    TncOptions o;
    o.hfPaclen = s.hfPaclen;
    o.hfMaxframe = s.hfMaxframe;
    o.vhfPaclen = s.vhfPaclen;
    o.vhfMaxframe = s.vhfMaxframe;
    o.mfjVhfRadioPort = s.mfjVhfRadioPort == 2 ? 2 : 1;
    o.kamXl = s.kamXl;
    // The KAM XL's ports: the VHF one is configured, HF is the other.
    const bool vhfOnTwo = s.kamVhfPort == 2;
    o.kamXlVhfDigit = vhfOnTwo ? "2" : "1";
    o.kamXlHfDigit = vhfOnTwo ? "1" : "2";
    o.mfjMcw = s.mfjCwMode == 1;
    o.pk232NoBattery = s.pk232NoBattery;
    return o;
}

void TncDriver::loadModel()
{
    commands_.setModel(station_.tncModel, optionsFromSettings());
}

void TncDriver::applySettings()
{
    commands_.setOptions(optionsFromSettings());
}

void TncDriver::SetTncModel(std::optional<TncModel> chosen, bool kamXl)
{
    if (chosen) {
        station_.tncModel = *chosen;
        if (*chosen == TncModel::KAM)
            station_.settings.kamXl = kamXl;
    } else {
        station_.rememberedMode = station_.commMode;
        station_.tncModel = tncModelFromName(station_.settings.tncName);
    }
    station_.settings.tncName = tncNameOf(station_.tncModel);
    loadModel();
}

bool TncDriver::portOpen() const
{
    return link_.isOpen();
}

void TncDriver::run(const TncScript& script)
{
    if (script.steps.empty())
        return;
    transmitter_.beginCommandEcho();
    runSteps(script);
    transmitter_.endCommandEcho();
}

void TncDriver::runSteps(const TncScript& script)
{
    // The primitives write only to an open port but always echo, so a closed
    // port (or one closed by a receive event inside a CR delay) still shows
    // the whole script in the transmit window.
    for (const TncStep& step : script.steps) {
        switch (step.kind) {
        case TncStep::Line:
            transmitter_.SendLine(step.text);
            break;
        case TncStep::Raw:
            transmitter_.SendText(step.text);
            break;
        case TncStep::Wait:
            if (wait_ && link_.isOpen())
                wait_(step.ms);
            break;
        }
    }
}

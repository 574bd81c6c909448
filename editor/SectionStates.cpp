#include "BrastonixEditor.h"

#include <initializer_list>

namespace
{
constexpr float dimmedAlpha = 0.35f;

void setSectionActive (std::initializer_list<juce::Component*> components, bool on)
{
    for (auto* component : components)
    {
        component->setEnabled (on);
        component->setAlpha (on ? 1.0f : dimmedAlpha);
    }
}
} // namespace

// Runs on every state message of a power button, hover included: all sections are set from
// the six switches each time, which changes nothing where nothing changed.
void BrastonixEditor::updateSectionStates()
{
    const bool sub = powerButtons[0].getToggleState() || powerButtons[1].getToggleState();
    setSectionActive ({ &subLevelKnob.slider, &subLevelKnob.label }, sub);

    setSectionActive ({ &combMixKnob.slider, &combMixKnob.label, &combFreqKnob.slider, &combFreqKnob.label,
                        &combResKnob.slider, &combResKnob.label, &combDampKnob.slider, &combDampKnob.label,
                        &combTrackKnob.slider, &combTrackKnob.label },
                      powerButtons[2].getToggleState());

    setSectionActive ({ &modModeChoice.combo, &modModeChoice.label, &modRateKnob.slider, &modRateKnob.label,
                        &modDepthKnob.slider, &modDepthKnob.label, &modMixKnob.slider, &modMixKnob.label },
                      powerButtons[3].getToggleState());

    setSectionActive ({ &syncButton, &dlyDivChoice.combo, &dlyDivChoice.label, &dlyTimeKnob.slider,
                        &dlyTimeKnob.label, &dlyFbKnob.slider, &dlyFbKnob.label, &dlyColorKnob.slider,
                        &dlyColorKnob.label, &dlyWowKnob.slider, &dlyWowKnob.label, &dlyMixKnob.slider,
                        &dlyMixKnob.label },
                      powerButtons[4].getToggleState());

    setSectionActive ({ &rvbMixKnob.slider, &rvbMixKnob.label, &rvbSizeKnob.slider, &rvbSizeKnob.label,
                        &rvbDecayKnob.slider, &rvbDecayKnob.label, &rvbMetalKnob.slider, &rvbMetalKnob.label },
                      powerButtons[5].getToggleState());

    // Also brings the sub-headers, drawn from switches 3 to 5, up to date.
    content.repaint();
}

// The device as the game sees it: the Android API level, the graded-vibration library, the
// platform's default vibration, and opening links.
#pragma once

#include <memory>
#include <string>

namespace Platform {

struct LinkSettings;

/// An instance of the device's graded-vibration library, made for the current activity.
class VibrationPlugin {
public:
    virtual ~VibrationPlugin() = default;
    /// One pulse of `milliseconds` at `amplitude` (1-255); returns at once.
    virtual void Vibrate(int milliseconds, int amplitude) = 0;
};

class DeviceBridge {
public:
    virtual ~DeviceBridge() = default;
    /// The Android API level of the device (Android's SDK_INT).
    virtual int ApiLevel() const = 0;
    /// The graded-vibration library for the current activity; null when it cannot be made.
    virtual std::unique_ptr<VibrationPlugin> CreateVibrationPlugin() = 0;
    /// The platform's default short vibration.
    virtual void VibrateDefault() = 0;
    /// Asks the system to open a link. Only https and the social app's own scheme (see
    /// LinkSettings) are opened; anything else is refused with a warning. False when the link
    /// was refused or could not be handed over.
    virtual bool OpenURL(const std::string& url) = 0;
    /// The deployment's links.
    virtual const LinkSettings& Links() = 0;
};

} // namespace Platform

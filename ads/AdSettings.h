#pragma once
// The game's identifier at the ad service, a deployment setting: seven decimal digits from
// the environment variable HUEBOUND_AD_GAME_ID, else from the line `game_id=NNNNNNN` of
// ads.conf in the configuration directory. When neither is set the house identifier is used; when
// the value found is not seven digits, one warning names it and the house identifier is
// used, so ads still initialise.
#include <string>

class AdSettings {
 public:
  static constexpr const char* environmentVariable = "HUEBOUND_AD_GAME_ID";
  static constexpr const char* configFile = "ads.conf";
  // Served by the offline house-ad service; never a real deployment's identifier.
  static constexpr const char* houseGameId = "0000000";

  static std::string GameId();
  static bool IsValidGameId(const std::string& id);
};

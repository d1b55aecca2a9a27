/*
 * Holds the type and action texts of usage events as compile-time constants, grouped by event
 * type. An event pairs the TYPE of one namespace with an action of the same namespace, as
 * InitStatistic does with AppEnv. The texts themselves are what identifies an event, so changing
 * one changes what is reported, while renaming a constant does not.
 */
#pragma once
// The vocabulary of usage events: types and actions as the statistics server knows them. The ad
// layer's actions are in AdEnv.

namespace services::StatisticConstant {

namespace AppEnv {
inline constexpr const char* TYPE = "app_env";
inline constexpr const char* ACTION_NEW_INSTALL = "new_install";
inline constexpr const char* ACTION_APP_OPEN = "app_open";
inline constexpr const char* ACTION_SERVICE_ALIVE = "service_alive";  // defined, not sent
inline constexpr const char* ACTION_USE_TIME = "use_time";
}  // namespace AppEnv

namespace GoldEnv {
// Every group calls its type TYPE, so uses need the namespace in front to pick the right one.
inline constexpr const char* TYPE = "gold_env";
inline constexpr const char* ACTION_ADD_LIFE = "add_life";
inline constexpr const char* ACTION_GET_SMART_BALL = "get_smart_ball";
inline constexpr const char* ACTION_LONG_PATH = "get_long_path";
inline constexpr const char* ACTION_NEXT_BALL = "get_next_ball";
inline constexpr const char* ACTION_MORE_BALL = "get_more_ball";
}  // namespace GoldEnv

namespace MainFuncEnv {
inline constexpr const char* TYPE = "main_func_env";
inline constexpr const char* ACTION_CLICK_FB_LOGIN = "click_fb_login";
inline constexpr const char* ACTION_LOGIN_FB_SUCCESS = "login_fb_sucess";
inline constexpr const char* ACTION_ENTER_GAME = "enter_game";
inline constexpr const char* ACTION_CLICK_RED_SUPER_BALL = "click_red_super_ball";
inline constexpr const char* ACTION_CLICK_YELLOW_SUPER_BALL = "click_yellow_super_ball";
inline constexpr const char* ACTION_CLICK_GREEN_SUPER_BALL = "click_green_super_ball";
inline constexpr const char* ACTION_CLICK_BLUE_SUPER_BALL = "click_blue_super_ball";
}  // namespace MainFuncEnv

namespace AdEnv {
inline constexpr const char* TYPE = "ad_env";
inline constexpr const char* ACTION_SHOW_LEVEL_END = "show_level_end_insert";
// Rewarded videos, by purpose: shown, paid out, closed after / before the reward, clicked.
inline constexpr const char* ACTIONS_NEXT_BALL[] = {"get_next_ball_show", "get_next_ball_reward", "get_next_ball_close",
                                                    "get_next_ball_close_before", "get_next_ball_click"};
inline constexpr const char* ACTIONS_SMART_BALL[] = {"get_smart_ball_show", "get_smart_ball_reward", "get_smart_ball_close",
                                                     "get_smart_ball_close_before", "get_smart_ball_click"};
// The first text starts with get_long_path and the other four with get_long_ball, so take them
// from the array and do not build them from a shared prefix.
inline constexpr const char* ACTIONS_LONG_BALL[] = {"get_long_path_show", "get_long_ball_reward", "get_long_ball_close",
                                                    "get_long_ball_close_before", "get_long_ball_click"};
inline constexpr const char* ACTIONS_MORE_BALL[] = {"get_more_ball_show", "get_more_ball_reward", "get_more_ball_close",
                                                    "get_more_ball_close_before", "get_more_ball_click"};
}  // namespace AdEnv

}  // namespace services::StatisticConstant

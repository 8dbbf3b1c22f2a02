# Links every subsystem that exists in this tree into the game and tells Registration.cpp which.
foreach(pair IN ITEMS
        "tolvar_audio:AUDIO" "tolvar_physics:PHYSICS" "tolvar_picking:PICKING" "tolvar_input:INPUT" "tolvar_ui:UI" "tolvar_net:NET"
        "tolvar_render:RENDER" "tolvar_profile:PROFILE" "tolvar_frontend:FRONTEND" "tolvar_match:MATCH"
        "tolvar_match_net:MATCH_NET" "tolvar_battle:BATTLE" "tolvar_team_net:TEAM_NET" "tolvar_ads:ADS"
        "tolvar_ad_painter:AD_PAINTER" "tolvar_web:WEB" "tolvar_menus:MENUS" "tolvar_bots:BOTS")
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 lib)
    list(GET parts 1 flag)
    if(TARGET ${lib})
        target_link_libraries(tolvar PRIVATE ${lib})
        target_compile_definitions(tolvar PRIVATE TOLVAR_HAS_${flag}=1)
    endif()
endforeach()
if(TARGET tolvar_bots)
    target_sources(tolvar PRIVATE BotFlags.cpp)
endif()

# The program's windows as the end-to-end tests find and answer them on the
# virtual display, through xdotool. Sourced; uses $main_window and fail().
#   now_ms                the clock, in milliseconds
#   visible_tamberlyn     our visible windows: the main window and its boxes
#   message_box           the visible box of ours that is not the main window
#   box_caption ID        a box's caption: "Application Error" for an error
#                         report, the application title ("Tamberlyn") for
#                         "Done." and the help notice; its text cannot be read
#                         from outside
#   answer ID             presses Return in a box
#   wait_for_main_window  leaves the main window's id in $main_window

now_ms() { date +%s%3N; }

visible_tamberlyn() { xdotool search --onlyvisible --name '^(Tamberlyn|Application Error)$' 2>/dev/null || true; }

message_box() {
    local id
    for id in $(visible_tamberlyn); do
        [ "$id" != "$main_window" ] && { echo "$id"; return 0; }
    done
    return 1
}

box_caption() { xdotool getwindowname "$1" 2>/dev/null || true; }

answer() { xdotool windowactivate --sync "$1" key Return >/dev/null 2>&1 || xdotool key --window "$1" Return; }

wait_for_main_window() {
    local deadline=$((SECONDS + 30))
    main_window=
    while [ -z "$main_window" ]; do
        [ $SECONDS -lt $deadline ] || fail "the main window did not appear"
        main_window=$(xdotool search --onlyvisible --name '^Tamberlyn$' 2>/dev/null | head -n 1 || true)
        sleep 0.1
    done
}

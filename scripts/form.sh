# Sourced by the scripts that drive the window: values of the form description, the one file
# (src/touslesorganes/TForm1.desc, "Object.Property = value" lines) that places Form1 and
# Button1 for every port.

# form_property FILE NAME: the value of NAME in the description FILE.
form_property() {
    awk -v name="$2" -F= '{ key = $1; gsub(/^[ \t]+|[ \t]+$/, "", key) }
        key == name { value = substr($0, index($0, "=") + 1); gsub(/^[ \t\r]+|[ \t\r]+$/, "", value); print value; exit }' "$1"
}

# button1_centre FILE: "X Y", Button1's centre in Form1's client area, where a click lands.
button1_centre() {
    local left top width height
    left=$(form_property "$1" Button1.Left)
    top=$(form_property "$1" Button1.Top)
    width=$(form_property "$1" Button1.Width)
    height=$(form_property "$1" Button1.Height)
    echo "$((left + width / 2)) $((top + height / 2))"
}

/* Ossiline skin: a Qt style sheet for the main window, applied when this file is present.
   Calm and flat: light buttons with a thin border, a blue hover, a plain progress bar.
   Fonts and sizes stay with the controls: every rule here keeps a 27 px button with bold
   11.25 pt text readable, so no rule adds vertical padding or a thick border. Backgrounds of the
   window, frames, option buttons and labels are left to the face colour the program sets. */

QPushButton {
    color: #1f2d3d;
    background-color: #f5f7f9;
    border: 1px solid #a7b3bf;
    border-radius: 3px;
    padding: 0px 6px;
}

QPushButton:hover {
    background-color: #e2ecf7;
    border-color: #4f86c2;
}

QPushButton:pressed {
    background-color: #cadcf0;
    border-color: #36699f;
}

QPushButton:focus {
    outline: none;
}

QPushButton:disabled {
    color: #8c97a3;
    background-color: #eef0f2;
    border-color: #cbd2d9;
}

/* Move Up and Move Down carry a picture above their caption. */
QPushButton#PushButton5, QPushButton#PushButton6 {
    padding: 2px;
}

#ListView1 {
    background-color: #ffffff;
    border: 1px solid #a7b3bf;
    selection-background-color: #cfe1f5;
    selection-color: #1f2d3d;
}

QGroupBox#Frame5 {
    border: 1px solid #b5bfca;
    border-radius: 4px;
    margin-top: 7px;
}

QGroupBox#Frame5::title {
    subcontrol-origin: margin;
    subcontrol-position: top left;
    left: 8px;
    padding: 0px 3px;
    color: #1f2d3d;
}

#Frame1 {
    border: none;
}

QLineEdit#Text1 {
    color: #1f2d3d;
    background-color: #ffffff;
    border: 1px solid #a7b3bf;
    border-radius: 2px;
    padding: 0px 4px;
}

QLineEdit#Text1:focus {
    border-color: #4f86c2;
}

QLineEdit#Text1:disabled {
    color: #8c97a3;
    background-color: #eef0f2;
    border-color: #cbd2d9;
}

QProgressBar#ProgressBar1 {
    color: #1f2d3d;
    background-color: #ffffff;
    border: 1px solid #a7b3bf;
    border-radius: 3px;
    text-align: center;
}

QProgressBar#ProgressBar1::chunk {
    background-color: #8dbbe6;
    border-radius: 2px;
}

object BrixListDialogFrm: TBrixListDialogFrm
  Left = 0
  Top = 0
  ClientWidth = 192
  ClientHeight = 192
  Caption = 'Lista'
  Color = clPaper
  KeyPreview = True
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 192
    Height = 22
    Align = alTop
  end
  object PButtons: TPanel
    Left = 0
    Top = 166
    Width = 192
    Height = 26
    Align = alBottom
    BevelOuter = bvNone
    Color = clPaper
    object BClose: TBrixNiceButton
      Left = 2
      Top = 1
      Width = 70
      Height = 24
      Caption = 'Esc'
      Hint = 'Iesire#<Esc>'
      ShowHint = True
      ModalResult = 2
      Kind = mkBlueClose
      TabStop = False
    end
    object BSearch: TBrixNiceButton
      Left = 76
      Top = 1
      Width = 80
      Height = 24
      Caption = 'Cauta'
      Hint = 'Cautare#<F4>'
      ShowHint = True
      Kind = mkLupa
      TabStop = False
      Visible = False
    end
    object BTouchScreen: TBrixNiceButton
      Left = 160
      Top = 1
      Width = 24
      Height = 24
      Caption = ''
      TabStop = False
      Visible = False
    end
  end
end

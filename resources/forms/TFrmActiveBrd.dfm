object FrmActiveBrd: TFrmActiveBrd
  Left = 0
  Top = 0
  ClientWidth = 420
  ClientHeight = 566
  Caption = 'ActiveBoard Inspector'
  Color = clWhite
  BorderIcons = [biSystemMenu]
  BorderStyle = bsSingle
  FormStyle = fsStayOnTop
  KeyPreview = True
  OnShow = FormShow
  OnActivate = FormActivate
  object BrixTitleBar1: TBrixTitleBar
    Left = 0
    Top = 0
    Width = 420
    Height = 31
    Align = alTop
    Caption = 'ActiveBoard Inspector'
    IconStyle = isVert
  end
  object BClose: TImage
    Left = 398
    Top = 8
    Width = 16
    Height = 16
    Anchors = [akTop, akRight]
    Picture.ResourceName = 'ExitMic'
    Transparent = True
    Hint = 'Inchide'
    ShowHint = True
    OnClick = BCloseClick
  end
  object PCount: TPanel
    Left = 0
    Top = 31
    Width = 420
    Height = 26
    Align = alTop
    BevelOuter = bvNone
    Caption = '0 (obiecte selectate)'
    Color = clWhite
    Font.Style = [fsBold]
    ParentFont = False
  end
  object PMode: TPanel
    Left = 0
    Top = 57
    Width = 420
    Height = 30
    Align = alTop
    BevelOuter = bvNone
    Color = clWhite
    object BUnic: TBrixRadioButton
      Left = 8
      Top = 4
      Width = 200
      Height = 22
      Caption = 'Configurare obiect unic'
      Checked = True
      TabOrder = 0
      OnClick = BUnicClick
    end
    object BMulti: TBrixRadioButton
      Left = 212
      Top = 4
      Width = 200
      Height = 22
      Caption = 'Configurare MultiSelect'
      TabOrder = 1
      OnClick = BMultiClick
    end
  end
  object PEdit: TPanel
    Left = 0
    Top = 87
    Width = 420
    Height = 332
    Align = alTop
    BevelOuter = bvNone
    Color = clWhite
    object LActiune: TLabel
      Left = 8
      Top = 8
      Caption = 'Actiune'
    end
    object eActiune: TBrixActiveEdit
      Left = 80
      Top = 4
      Width = 250
      Height = 24
      Color = clBtnFace
      ReadOnly = True
      TabStop = False
    end
    object BAct: TBrixButton
      Left = 334
      Top = 3
      Width = 36
      Height = 26
      Kind = mkSagDown
      CaptionVisible = False
      OnClick = BActClick
    end
    object BDel: TBrixButton
      Left = 374
      Top = 3
      Width = 38
      Height = 26
      Caption = 'Del'
      OnClick = BDelClick
    end
    object LComanda: TLabel
      Left = 8
      Top = 38
      Caption = 'Comanda'
    end
    object eComanda: TBrixActiveEdit
      Left = 80
      Top = 34
      Width = 290
      Height = 24
      OnChange = ValueChanged
    end
    object BrixButton13: TBrixButton
      Left = 374
      Top = 33
      Width = 38
      Height = 26
      Kind = mkSagRight
      CaptionVisible = False
      OnClick = BrixButton13Click
    end
    object LText: TLabel
      Left = 8
      Top = 68
      Caption = 'Text'
    end
    object eText: TMemo
      Left = 80
      Top = 64
      Width = 332
      Height = 70
      ScrollBars = ssVertical
      OnChange = ValueChanged
    end
    object BFont: TBrixButton
      Left = 80
      Top = 140
      Width = 100
      Height = 30
      Caption = 'Font'
      OnClick = BFontClick
    end
    object eColor: TBrixButton
      Left = 184
      Top = 140
      Width = 100
      Height = 30
      Caption = 'Culoare'
      OnClick = eColorClick
    end
    object BPaleta1: TPanel
      Left = 80
      Top = 178
      Width = 24
      Height = 24
      BevelOuter = bvRaised
      Color = $B8898A
      ParentBackground = False
      OnClick = PaletaClick
    end
    object BPaleta2: TPanel
      Left = 108
      Top = 178
      Width = 24
      Height = 24
      BevelOuter = bvRaised
      Color = $C79C4E
      ParentBackground = False
      OnClick = PaletaClick
    end
    object BPaleta3: TPanel
      Left = 136
      Top = 178
      Width = 24
      Height = 24
      BevelOuter = bvRaised
      Color = $36D6AE
      ParentBackground = False
      OnClick = PaletaClick
    end
    object BPaleta4: TPanel
      Left = 164
      Top = 178
      Width = 24
      Height = 24
      BevelOuter = bvRaised
      Color = $5FB6EF
      ParentBackground = False
      OnClick = PaletaClick
    end
    object BPaleta5: TPanel
      Left = 192
      Top = 178
      Width = 24
      Height = 24
      BevelOuter = bvRaised
      Color = $8C99F2
      ParentBackground = False
      OnClick = PaletaClick
    end
    object BPaleta6: TPanel
      Left = 220
      Top = 178
      Width = 24
      Height = 24
      BevelOuter = bvRaised
      Color = clWhite
      ParentBackground = False
      OnClick = PaletaClick
    end
    object BPaleta7: TPanel
      Left = 248
      Top = 178
      Width = 24
      Height = 24
      BevelOuter = bvRaised
      Color = $91BD55
      ParentBackground = False
      OnClick = PaletaClick
    end
    object BPaleta8: TPanel
      Left = 276
      Top = 178
      Width = 24
      Height = 24
      BevelOuter = bvRaised
      Color = $465AEA
      ParentBackground = False
      OnClick = PaletaClick
    end
    object BPaleta9: TPanel
      Left = 304
      Top = 178
      Width = 24
      Height = 24
      BevelOuter = bvRaised
      Color = $995B5C
      ParentBackground = False
      OnClick = PaletaClick
    end
    object LForma: TLabel
      Left = 8
      Top = 214
      Caption = 'Forma'
    end
    object eShape: TComboBox
      Left = 80
      Top = 210
      Width = 200
      Height = 24
      Style = csDropDownList
      Items.Strings = (
        'Dreptunghi'
        'Dreptunghi rotunjit'
        'Circular '
        'Linie N-S'
        'Linie E-V '
        'Linie NV-SE '
        'Linie NE-SV'
        'Chenar'
        'Legatura N-S'
        'Legatura S-N'
        'Legatura E-V'
        'Legatura V-E')
      OnChange = ValueChanged
    end
    object eIs3D: TBrixActiveCheckBox
      Left = 292
      Top = 210
      Width = 60
      Height = 24
      Caption = '3D'
      OnClick = ValueChanged
      AfterChange = ValueChanged
    end
    object eUmbra: TBrixActiveCheckBox
      Left = 80
      Top = 240
      Width = 130
      Height = 24
      Caption = 'Umbra text'
      OnClick = ValueChanged
      AfterChange = ValueChanged
    end
    object eAlign: TBrixRadioGroup
      Left = 80
      Top = 268
      Width = 332
      Height = 56
      Columns = 3
      Items.Strings = (
        'Text Sus'
        'Text Centru'
        'Text Jos')
      AfterChange = ValueChanged
    end
  end
  object PPozitie: TPanel
    Left = 0
    Top = 419
    Width = 420
    Height = 147
    Align = alClient
    BevelOuter = bvNone
    Color = clWhite
    object LLeft: TLabel
      Left = 8
      Top = 12
      Caption = 'Stanga'
    end
    object BLeftMinus: TBrixButton
      Left = 80
      Top = 7
      Width = 30
      Height = 26
      Kind = mkSagLeft
      CaptionVisible = False
      OnClick = DecrementClick
    end
    object eLeft: TBrixActiveEdit
      Left = 114
      Top = 8
      Width = 70
      Height = 24
      OnKeyPress = NumberKeyPress
    end
    object BLeftPlus: TBrixButton
      Left = 188
      Top = 7
      Width = 30
      Height = 26
      Kind = mkSagRight
      CaptionVisible = False
      OnClick = IncrementClick
    end
    object LTop: TLabel
      Left = 8
      Top = 44
      Caption = 'Sus'
    end
    object BTopMinus: TBrixButton
      Left = 80
      Top = 39
      Width = 30
      Height = 26
      Kind = mkSagUp
      CaptionVisible = False
      OnClick = DecrementClick
    end
    object eTop: TBrixActiveEdit
      Left = 114
      Top = 40
      Width = 70
      Height = 24
      OnKeyPress = NumberKeyPress
    end
    object BTopPlus: TBrixButton
      Left = 188
      Top = 39
      Width = 30
      Height = 26
      Kind = mkSagDown
      CaptionVisible = False
      OnClick = IncrementClick
    end
    object LWidth: TLabel
      Left = 8
      Top = 76
      Caption = 'Latime'
    end
    object BWidthMinus: TBrixButton
      Left = 80
      Top = 71
      Width = 30
      Height = 26
      Kind = mkSagLeft
      CaptionVisible = False
      OnClick = DecrementClick
    end
    object eWidth: TBrixActiveEdit
      Left = 114
      Top = 72
      Width = 70
      Height = 24
      OnKeyPress = NumberKeyPress
    end
    object BWidthPlus: TBrixButton
      Left = 188
      Top = 71
      Width = 30
      Height = 26
      Kind = mkSagRight
      CaptionVisible = False
      OnClick = IncrementClick
    end
    object LHeight: TLabel
      Left = 8
      Top = 108
      Caption = 'Inaltime'
    end
    object BHeightMinus: TBrixButton
      Left = 80
      Top = 103
      Width = 30
      Height = 26
      Kind = mkSagUp
      CaptionVisible = False
      OnClick = DecrementClick
    end
    object eHeight: TBrixActiveEdit
      Left = 114
      Top = 104
      Width = 70
      Height = 24
      OnKeyPress = NumberKeyPress
    end
    object BHeightPlus: TBrixButton
      Left = 188
      Top = 103
      Width = 30
      Height = 26
      Kind = mkSagDown
      CaptionVisible = False
      OnClick = IncrementClick
    end
    object LMuta: TLabel
      Left = 300
      Top = 8
      Caption = 'Muta'
    end
    object BMutaSus: TBrixButton
      Left = 296
      Top = 28
      Width = 34
      Height = 28
      Kind = mkSagUp
      CaptionVisible = False
      OnClick = MutaClick
    end
    object BMutaStanga: TBrixButton
      Left = 258
      Top = 58
      Width = 34
      Height = 28
      Kind = mkSagLeft
      CaptionVisible = False
      OnClick = MutaClick
    end
    object BMutaDreapta: TBrixButton
      Left = 334
      Top = 58
      Width = 34
      Height = 28
      Kind = mkSagRight
      CaptionVisible = False
      OnClick = MutaClick
    end
    object BMutaJos: TBrixButton
      Left = 296
      Top = 88
      Width = 34
      Height = 28
      Kind = mkSagDown
      CaptionVisible = False
      OnClick = MutaClick
    end
  end
  object PAll: TPanel
    Left = 0
    Top = 419
    Width = 420
    Height = 147
    Align = alClient
    BevelOuter = bvNone
    Color = clWhite
    Visible = False
    object LGrup: TLabel
      Left = 8
      Top = 6
      Caption = 'Pozitionare grup'
    end
    object LOrizontal: TLabel
      Left = 8
      Top = 38
      Caption = 'Orizontal'
    end
    object BSt: TBrixButton
      Left = 80
      Top = 32
      Width = 80
      Height = 28
      Caption = 'stanga'
      Tag = 1
      OnClick = AlignClick
    end
    object BDr: TBrixButton
      Left = 164
      Top = 32
      Width = 80
      Height = 28
      Caption = 'dreapta'
      Tag = 2
      OnClick = AlignClick
    end
    object BCo: TBrixButton
      Left = 248
      Top = 32
      Width = 80
      Height = 28
      Caption = 'centrate'
      Tag = 3
      OnClick = AlignClick
    end
    object beo: TBrixButton
      Left = 332
      Top = 32
      Width = 80
      Height = 28
      Caption = 'echidistante'
      OnClick = beoClick
    end
    object LVertical: TLabel
      Left = 8
      Top = 74
      Caption = 'Vertical'
    end
    object bsus: TBrixButton
      Left = 80
      Top = 68
      Width = 80
      Height = 28
      Caption = 'sus'
      Tag = 11
      OnClick = AlignClick
    end
    object bjos: TBrixButton
      Left = 164
      Top = 68
      Width = 80
      Height = 28
      Caption = 'jos'
      Tag = 12
      OnClick = AlignClick
    end
    object bcentrate: TBrixButton
      Left = 248
      Top = 68
      Width = 80
      Height = 28
      Caption = 'centrate'
      Tag = 13
      OnClick = AlignClick
    end
    object bev: TBrixButton
      Left = 332
      Top = 68
      Width = 80
      Height = 28
      Caption = 'echidistante'
      OnClick = bevClick
    end
  end
end
